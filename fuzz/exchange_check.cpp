#include "fuzz/exchange_check.h"

#include <set>

#include "exchange/book_records.h"
#include "fuzz/check.h"
#include "storage/phonebook_file.h"

namespace mirvane {
namespace {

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

// A text is stored as it reads back, cut or not: the book filled is what
// must come back, and what the phone book file holds.
void requireWrittenReadsBack(const PhoneBook& book, ContactFormat format, const Writer& write) {
  PhoneBook opened;
  decodeBook(encodeBook(book), opened);
  require(encodeBook(opened) == encodeBook(book), "the book filled opens as itself");
  Import again = importContacts(write(book), format);
  require(again.warnings.size() == sharedNames(book),
          "what we write reads with no warning but of shared names");
  require(encodeBook(again.book) == encodeBook(book), "and gives the same image");
}

}  // namespace

void requireSoundImport(std::string_view input, ContactFormat format, const Writer& write) {
  Import result;
  try {
    result = importContacts(input, format);
  } catch (const FormatError& error) {
    require(error.line() >= 0, "a refusal names a line or the whole file");
    return;
  }
  require(result.book.NextNo > 1, "an import that keeps no contact is refused");
  require(result.found <= kSlotCount || result.book.full(), "the first hundred fill the book");
  requireInvariant(result.book);
  requireWrittenReadsBack(result.book, format, write);
}

}  // namespace mirvane
