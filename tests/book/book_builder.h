// Books for tests: records from names or from all six texts, and the
// record layout written out by hand as the oracle for images.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "book/commands.h"

namespace mirvane {

struct FieldSpot {
  std::size_t offset;
  std::size_t capacity;
};

// Name, Mobile, Tel, E_mail, QQ, Fax.
constexpr std::array<FieldSpot, 6> kFieldSpots = {{
    {0, 15}, {16, 15}, {32, 31}, {64, 31}, {96, 15}, {112, 15}}};

// A record whose other five fields are derived from the name, so that
// records of the same name still differ when a test tags them.
ContactTexts contactOf(const std::string& name, const std::string& tag = "");

// Records in slots 1.. in the given order, NextNo after them.
PhoneBook bookOf(const std::vector<ContactTexts>& records);
PhoneBook bookOfNames(const std::vector<std::string>& names);

// 100 records, "Contact 1" .. "Contact 100", the other fields full.
PhoneBook fullBook();

// A field's text taken straight from the slot image, for checks.
std::string textAt(const PhoneBook& book, int slot, int field);

}  // namespace mirvane
