#include "book/table.h"

#include <algorithm>
#include <cstring>

namespace mirvane {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view fieldText(const PhoneBook& book, int slot, Field field) {
  const std::uint8_t* start = book.slot(slot).bytes.data() + layout(field).offset;
  return {reinterpret_cast<const char*>(start + 1), start[0]};
}

void storeField(PhoneBook& book, int slot, Field field, std::string_view text) {
  // A cut that ends in a blank leaves it trimmed too, so the stored text
  // reads back as itself and a name cut by any program is the same name.
  std::string_view kept = trimmed(trimmed(text).substr(0, capacity(field)));
  std::uint8_t* start = book.slot(slot).bytes.data() + layout(field).offset;
  start[0] = static_cast<std::uint8_t>(kept.size());
  std::memcpy(start + 1, kept.data(), kept.size());
  // Zero the rest, so the table's image is the file's image as saved.
  std::memset(start + 1 + kept.size(), 0, capacity(field) - kept.size());
}

bool nameMatches(const PhoneBook& book, int slot, std::string_view name) {
  return fieldText(book, slot, Field::Name) == name;
}

void emptySlot(PhoneBook& book, int slot) { book.slot(slot) = TContact{}; }

void removeRecord(PhoneBook& book, int n) {
  int last = book.NextNo - 1;
  std::copy(book.Contacts.begin() + n, book.Contacts.begin() + last,
            book.Contacts.begin() + (n - 1));
  emptySlot(book, last);
  --book.NextNo;
}

}  // namespace mirvane
