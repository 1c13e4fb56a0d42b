/*
 * Checks used by the fuzz targets. require prints a message and aborts on a false condition.
 * requireInvariant and sameTable inspect a PhoneBook slot by slot, and earlierBook builds a filled
 * book for a command to overwrite.
 */
#include "fuzz/check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mirvane {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void requireInvariant(const PhoneBook& book) {
  require(book.NextNo >= 1 && book.NextNo <= kSlotCount + 1, "NextNo is 1 to 101");
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto& bytes = book.slot(slot).bytes;
    for (Field field : kFields)
      require(bytes[layout(field).offset] <= capacity(field), "length byte within capacity");
    if (slot < book.NextNo)
      require(!fieldText(book, slot, Field::Name).empty(), "a name in every slot before NextNo");
    else
      require(std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0; }),
              "every slot from NextNo on is all zero");
  }
}

bool sameTable(const PhoneBook& a, const PhoneBook& b) {
  // The comparison goes through fieldText for each field rather than comparing the slots' bytes.
  if (a.NextNo != b.NextNo || a.SelectedNo != b.SelectedNo) return false;
  for (int slot = 1; slot <= kSlotCount; ++slot)
    for (Field field : kFields)
      if (fieldText(a, slot, field) != fieldText(b, slot, field)) return false;
  return true;
}

PhoneBook earlierBook(int records) {
  PhoneBook book;
  for (int slot = 1; slot <= records; ++slot)
    for (Field field : kFields) storeField(book, slot, field, "earlier " + std::to_string(slot));
  book.NextNo = records + 1;
  book.SelectedNo = 7;
  return book;
}

}  // namespace mirvane
