#include "fuzz/exchange_check.h"

#include <algorithm>
#include <set>

#include "exchange/book_records.h"
#include "fuzz/check.h"
#include "storage/phonebook_file.h"

namespace mirvane {
namespace {

int namedCount(const std::vector<Record>& records) {
  return static_cast<int>(std::count_if(records.begin(), records.end(), hasName));
}

// Names that more than one contact of the book holds, which filling the
// book warns of once each.
std::size_t sharedNames(const PhoneBook& book) {
  std::set<std::string_view> seen, shared;
  for (int slot = 1; slot < book.NextNo; ++slot) {
    std::string_view name = fieldText(book, slot, Field::Name);
    if (!seen.insert(name).second) shared.insert(name);
  }
  return shared.size();
}

// Cutting can leave a blank at a text's end, which opening the saved file
// trims; the book as saved and opened again is what must come back.
void requireWrittenReadsBack(const PhoneBook& filled, const Reader& read, const Writer& write) {
  PhoneBook book;
  decodeBook(encodeBook(filled), book);
  ReadResult again = read(write(book));
  require(again.warnings.empty(), "what we write reads without a warning");
  PhoneBook reread = earlierBook(5);
  require(fillBook(again.records, false, reread).size() == sharedNames(book),
          "and fills with no warning but of shared names");
  require(encodeBook(reread) == encodeBook(book), "and gives the same image");
}

}  // namespace

void requireSoundReading(std::string_view input, const Reader& read, const Writer& write) {
  ReadResult result;
  try {
    result = read(input);
  } catch (const FormatError& error) {
    require(error.line() >= 0, "a refusal names a line or the whole file");
    return;
  }
  PhoneBook book = earlierBook(5);
  try {
    fillBook(result.records, false, book);
  } catch (const FormatError&) {
    require(namedCount(result.records) > kSlotCount, "only too many contacts are refused");
    fillBook(result.records, true, book);
    require(book.full(), "the first hundred fill the book");
  }
  requireInvariant(book);
  requireWrittenReadsBack(book, read, write);
}

}  // namespace mirvane
