#include "fuzz/exchange_check.h"

#include "book/code_page.h"
#include "exchange/book_records.h"
#include "fuzz/check.h"
#include "storage/phonebook_file.h"

namespace mirvane {
namespace {

// Contacts whose name is still there once it is in the book's code page.
int namedCount(const std::vector<Record>& records) {
  int named = 0;
  for (const Record& r : records) named += !trimmed(utf8ToCodePage(r.fields[0])).empty();
  return named;
}

// Cutting can leave a blank at a text's end, which opening the saved file
// trims; the book as saved and opened again is what must come back.
void requireWrittenReadsBack(const PhoneBook& filled, const Reader& read, const Writer& write) {
  PhoneBook book;
  decodeBook(encodeBook(filled), book);
  ReadResult again = read(write(book));
  require(again.warnings.empty(), "what we write reads without a warning");
  PhoneBook reread = earlierBook(5);
  require(fillBook(again.records, false, reread).empty(), "and fills without a warning");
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
