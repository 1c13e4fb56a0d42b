/*
 * Built from the book and the state alone, it records the hrefs the state ties, which of them have
 * a changed record with their UIDs and last-synced names, and which book records no entry matches;
 * mayPatch then answers for each card from these.
 */
#include "sync/patch_forecast.h"

#include <algorithm>

#include "sync/pairing.h"

namespace mirvane::sync {

PatchForecast::PatchForecast(const MergeInput& input) {
  MergeInput in = inTheBooksForm(input);
  BookMatches matches = matchBook(in);
  std::vector<bool> matched(in.book.size());
  for (std::size_t e = 0; e < matches.entries.size(); ++e) {
    const Entry& entry = *matches.entries[e];
    tied_.insert(entry.href);
    const std::optional<std::size_t> record = matches.recordOf[e];
    if (!record) continue;
    // Marks records that are tied to an entry, so that the loop below collects only the rest as
    // untied.
    matched[*record] = true;
    if (in.book[*record] == entry.book) continue;
    changed_.insert(entry.href);
    if (!entry.uid.empty()) changedUids_.insert(entry.uid);
    changedNames_.insert(entry.server[Field::Name]);
  }
  for (std::size_t r = 0; r < in.book.size(); ++r)
    if (!matched[r]) untied_.push_back(in.book[r]);
}

bool PatchForecast::mayPatch(const std::string& href, const std::string& uid,
                             const FieldTexts& fields) const {
  // A tied href decides alone: its card is patched only if its own record changed.
  if (tied_.count(href)) return changed_.count(href) > 0;
  if ((!uid.empty() && changedUids_.count(uid)) || changedNames_.count(fields[Field::Name]))
    return true;
  return std::any_of(untied_.begin(), untied_.end(), [&](const FieldTexts& record) {
    // An untied record of the same name with different fields may be merged into the card; one
    // with identical fields changes nothing.
    return record[Field::Name] == fields[Field::Name] && record != fields;
  });
}

}  // namespace mirvane::sync
