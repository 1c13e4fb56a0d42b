// The cards the book takes in: those whose deletion from the book lost to
// an edit on the server, then new cards, into the free slots.
#pragma once

#include <cstddef>
#include <vector>

#include "sync/pairing.h"

namespace mirvane::sync {

struct BookAdditions {
  MergeResult decided;            // their entries, changes and warnings; the cards left out
  std::vector<FieldTexts> added;  // to follow the book's records
};

// `taken` is how many slots are held already. A card that finds no slot,
// or has no name the book can hold, stays on the server only.
BookAdditions addToBook(const std::vector<Pair>& comingBack,
                        std::vector<const ServerCard*> newCards, std::size_t taken);

}  // namespace mirvane::sync
