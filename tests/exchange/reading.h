// The readers' output gathered whole, and a book filled from records, as
// the tests compare them.
#pragma once

#include <string_view>
#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

struct ReadResult {
  std::vector<Record> records;
  std::vector<Warning> warnings;
};

ReadResult readVCards(std::string_view text, TextEncoding encoding = TextEncoding::Detect);
ReadResult readCsv(std::string_view text, TextEncoding encoding = TextEncoding::Detect);

// The records stored as the import stores them, with its warnings.
std::vector<Warning> fillBook(const std::vector<Record>& records, PhoneBook& book);

}  // namespace mirvane
