// Which record of the book is which contact of the state. The book's
// records carry no ids: a record is its contact when its fields are those
// last synced, else when its name is, else when it is that contact renamed
// (the window renames by deleting and adding).
#pragma once

#include <optional>
#include <vector>

#include "sync/entry.h"

namespace mirvane::sync {

// For each entry (those not in the book included), the index of its book
// record, if any.
std::vector<std::optional<std::size_t>> matchBook(const std::vector<FieldTexts>& book,
                                                  const std::vector<Entry>& entries);

}  // namespace mirvane::sync
