// Which of the server's cards the merge may patch, told before any card is
// fetched: the run fetches each card once, and keeps whole only these, so
// that photos it will not write back are never held.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sync/merge.h"

namespace mirvane::sync {

class PatchForecast {
 public:
  // `in`'s cards are not looked at: the book and the state tell.
  explicit PatchForecast(const MergeInput& in);

  // A card is patched only where it pairs with a record that the book
  // changed since the state, or that the state does not tie to a card:
  // the card of a contact whose record changed, one that may be that
  // contact made again (its UID or name), or one of an untied record's
  // name whose fields differ from it. `fields` are the card's as read,
  // or the state's for a card not fetched.
  bool mayPatch(const std::string& href, const std::string& uid, const FieldTexts& fields) const;

 private:
  std::set<std::string> tied_;     // hrefs of the contacts the state keeps in the book
  std::set<std::string> changed_;  // hrefs of those whose record changed
  std::set<std::string> changedUids_;
  std::set<std::string> changedNames_;  // on the server, as last synced
  std::vector<FieldTexts> untied_;      // records no contact of the state matches
};

}  // namespace mirvane::sync
