// What the run decides for each contact it found on either side, or both:
// the field merge where both hold it, a new card where only the book does,
// and the deletions it calls for, which the deletion guard settles after.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sync/pairing.h"

namespace mirvane::sync {

// The deletions the pairs call for, none of them done yet.
struct Deletions {
  std::vector<Pair> fromBook;    // gone from the server, untouched in the book
  std::vector<Pair> fromServer;  // gone from the book, untouched on the server
  std::vector<Pair> comingBack;  // gone from the book, edited on the server
  std::vector<Write> refills;    // gone from the server, edited in the book
};

struct PairDecisions {
  MergeResult decided;  // the entries, writes, changes, conflicts and warnings of the pairs
  std::vector<std::optional<FieldTexts>> book;  // in slot order, as the pairs edited it
  Deletions deletions;
};

// `in` is in the book's own form; `newUid` gives each new card its UID.
PairDecisions decidePairs(const MergeInput& in, const std::vector<Pair>& pairs,
                          const std::function<std::string()>& newUid);

}  // namespace mirvane::sync
