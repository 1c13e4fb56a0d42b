#include "bench/full_book.h"

#include <string>

namespace mirvane {

PhoneBook fullBook(char variant) {
  PhoneBook book;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    for (Field field : kFields) {
      std::string text = std::to_string(slot) + variant;
      text.resize(capacity(field), variant);
      storeField(book, slot, field, text);
    }
  }
  book.NextNo = kSlotCount + 1;
  return book;
}

}  // namespace mirvane
