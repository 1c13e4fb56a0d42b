// What the fuzz targets demand of the table, failing loudly otherwise.
#pragma once

#include "book/table.h"

namespace mirvane {

// Prints `what` and aborts, so libFuzzer keeps the input.
void require(bool condition, const char* what);

// Records fill slots 1 to NextNo - 1, later slots are all zero, no length
// byte exceeds its field's capacity, NextNo is 1 to 101.
void requireInvariant(const PhoneBook& book);

// A book of `records` records and a selection, for a command to replace,
// so that whatever it leaves behind shows.
PhoneBook earlierBook(int records);

// Same NextNo, SelectedNo and texts in every field of every slot.
bool sameTable(const PhoneBook& a, const PhoneBook& b);

}  // namespace mirvane
