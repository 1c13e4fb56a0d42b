/*
 * Merges two edited versions of a book three ways against their common base. Each side's records
 * are matched to base records, and the matches are inverted so that every record knows its base.
 * run first walks their records: it keeps new ones, drops those we deleted when the deletion
 * stands, and merges fields where both sides still hold the record. It then appends our records
 * that are new, or that they deleted where the deletion does not stand. The merged book therefore
 * follows their order, with our additions after.
 */
#include "merge/book_merge.h"

#include <optional>

#include "merge/deletion.h"
#include "merge/record_matching.h"

namespace mirvane {
namespace {

using Matches = std::vector<std::optional<std::size_t>>;

Matches matched(const std::vector<FieldTexts>& records, const std::vector<FieldTexts>& base) {
  std::vector<const FieldTexts*> bases;
  for (const FieldTexts& record : base) bases.push_back(&record);
  return matchRecords(records, bases);
}

class BookMerger {
 public:
  BookMerger(const BookVersions& books, Prefer prefer)
      : base_(books.base), theirs_(books.theirs), ours_(books.ours), prefer_(prefer),
        theirsOf_(matched(theirs_, base_)), oursOf_(matched(ours_, base_)),
        baseOfTheirs_(inverse(theirsOf_, theirs_.size())),
        baseOfOurs_(inverse(oursOf_, ours_.size())) {}

  BookMerge run() {
    for (std::size_t t = 0; t < theirs_.size(); ++t) takeTheirs(t);
    for (std::size_t o = 0; o < ours_.size(); ++o) takeOurs(o);
    return std::move(out_);
  }

 private:
  // Turns base-to-record matches into record-to-base ones. For example, theirsOf = {2, none} over
  // three records gives {none, none, 0}.
  static Matches inverse(const Matches& recordOf, std::size_t records) {
    Matches baseOf(records);
    for (std::size_t b = 0; b < recordOf.size(); ++b)
      if (recordOf[b]) baseOf[*recordOf[b]] = b;
    return baseOf;
  }

  void takeTheirs(std::size_t t) {
    const FieldTexts& record = theirs_[t];
    std::optional<std::size_t> b = baseOfTheirs_[t];
    if (!b) return out_.book.push_back(record);
    std::optional<std::size_t> o = oursOf_[*b];
    if (!o) {
      if (!deletionStands({.base = base_[*b], .now = record})) out_.book.push_back(record);
      return;
    }
    const FieldTexts& mine = ours_[*o];
    FieldMerge m = mergeFields(
        {.ours = {.base = base_[*b], .now = mine}, .theirs = {.base = base_[*b], .now = record}},
        prefer_);
    // Records that both sides changed are reported by the name they have in our version.
    if (!m.bothChanged.empty()) out_.bothChanged.push_back(mine[Field::Name]);
    out_.book.push_back(m.ours);
  }

  // Our new contacts, and ours edited where they deleted it, after theirs.
  void takeOurs(std::size_t o) {
    std::optional<std::size_t> b = baseOfOurs_[o];
    if (!b || (!theirsOf_[*b] && !deletionStands({.base = base_[*b], .now = ours_[o]})))
      out_.book.push_back(ours_[o]);
  }

  const std::vector<FieldTexts>& base_;
  const std::vector<FieldTexts>& theirs_;
  const std::vector<FieldTexts>& ours_;
  Prefer prefer_;
  Matches theirsOf_, oursOf_;            // for each base record
  Matches baseOfTheirs_, baseOfOurs_;    // for each record of each side
  BookMerge out_;
};

}  // namespace

BookMerge mergeBooks(const BookVersions& books, Prefer prefer) {
  return BookMerger(books, prefer).run();
}

}  // namespace mirvane
