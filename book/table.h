// The contact table: 100 slots, filled from slot 1 without gaps, and the two
// numbers that go with it. Plain data; the operations below are the only
// way fields are read and written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/contact.h"

namespace mirvane {

constexpr int kSlotCount = 100;

struct PhoneBook {
  std::array<TContact, kSlotCount> Contacts{};  // slot n is Contacts[n - 1]
  std::int32_t NextNo = 1;                      // record count plus one
  std::int32_t SelectedNo = 0;                  // "No." of the row picked last

  TContact& slot(int n) { return Contacts[n - 1]; }
  const TContact& slot(int n) const { return Contacts[n - 1]; }
  bool full() const { return NextNo > kSlotCount; }
};

// The field's text: as many bytes as its length byte counts.
std::string_view fieldText(const PhoneBook& book, int slot, Field field);

// Trims bytes 0..32 from both ends, cuts to the field's capacity, trims
// what the cut leaves, stores: the one rule for a field's text.
void storeField(PhoneBook& book, int slot, Field field, std::string_view text);

// Byte-wise, case-sensitive; neither side is trimmed or cut.
bool nameMatches(const PhoneBook& book, int slot, std::string_view name);

void emptySlot(PhoneBook& book, int slot);

// Closes the gap that removing slot n's record leaves.
void removeRecord(PhoneBook& book, int n);

// Drops the bytes 0..32 at both ends, as the storing rule does.
std::string_view trimmed(std::string_view text);

}  // namespace mirvane
