// The deletion guard: the deletions the pairs call for are done, or, on a
// run that would delete too many, all held back with whatever would come
// back in their stead, until the user settles them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sync/pair_decisions.h"

namespace mirvane::sync {

struct SettledDeletions {
  MergeResult decided;  // the deletions' writes and changes, or the held ones' entries
  std::vector<std::optional<FieldTexts>> book;  // without the records deleted
  std::vector<Pair> comingBack;                 // cards to take back into the book: none while held
  std::size_t reserved = 0;                     // slots kept for contacts whose deletion is held
};

SettledDeletions settleDeletions(Deletions deletions, std::vector<std::optional<FieldTexts>> book,
                                 const MergeInput& in);

}  // namespace mirvane::sync
