// Any text into any field of any slot through storeField. The first two
// bytes pick the field and the slot; the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"

namespace mirvane {
namespace {

bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Every field of every slot filled to its capacity, so that a write past
// the field shows in a neighbour.
PhoneBook fullBook() {
  PhoneBook book;
  for (int slot = 1; slot <= kSlotCount; ++slot)
    for (Field field : kFields)
      storeField(book, slot, field, std::string(capacity(field), static_cast<char>('A' + slot % 26)));
  book.NextNo = kSlotCount + 1;
  return book;
}

// What the field must hold: the text without its blank ends, cut to the
// capacity, without the blanks the cut leaves at its end.
std::string_view expected(std::string_view text, Field field) {
  std::size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  std::size_t end = text.size();
  while (end > first && blank(text[end - 1])) --end;
  end = std::min(end, first + capacity(field));
  while (end > first && blank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

void requireOnlyFieldChanged(const PhoneBook& before, const PhoneBook& after, int slot,
                             Field field) {
  for (int s = 1; s <= kSlotCount; ++s) {
    const auto& was = before.slot(s).bytes;
    const auto& is = after.slot(s).bytes;
    for (std::size_t i = 0; i < kContactSize; ++i) {
      bool inField = s == slot && i >= layout(field).offset &&
                     i < layout(field).offset + layout(field).width;
      if (!inField) require(was[i] == is[i], "storing changes only its own field");
    }
  }
}

}  // namespace
}  // namespace mirvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  if (size < 2) return 0;
  static const PhoneBook full = fullBook();
  Field field = kFields[data[0] % kFieldCount];
  int slot = data[1] % kSlotCount + 1;
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  PhoneBook book = full;
  storeField(book, slot, field, text);
  std::string_view stored = fieldText(book, slot, field);
  require(stored == expected(text, field), "stored text is the trimmed text, cut and trimmed");
  requireOnlyFieldChanged(full, book, slot, field);
  return 0;
}
