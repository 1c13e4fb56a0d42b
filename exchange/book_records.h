// The way between the book's Windows-1251 bytes and the UTF-8 texts of
// vCard and CSV.
#pragma once

#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

// The six texts of the record in `slot`, as UTF-8.
FieldTexts recordTexts(const PhoneBook& book, int slot);

// Replaces the book's records with `records`, each text stored as the open
// command stores it: trimmed and cut to its field. Returns a warning for
// each character the code page lacks, each text cut, and each record with
// no name, which is left out. More than 100 named records are refused with
// a FormatError, unless `firstHundred` keeps the first 100.
std::vector<Warning> fillBook(const std::vector<Record>& records, bool firstHundred,
                              PhoneBook& book);

}  // namespace mirvane
