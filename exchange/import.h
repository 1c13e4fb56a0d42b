// Contacts from a vCard or CSV file into a phone book, by the same rules
// for mirvane-convert and the window.
#pragma once

#include <string_view>
#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

enum class ContactFormat { VCard, Csv };

struct Import {
  PhoneBook book;
  std::vector<Warning> warnings;  // about the file and the kept contacts, by line
  int found = 0;                  // named contacts in the file, kept or not
};

// Keeps the first 100 named contacts of a larger file, leaving out the
// warnings about the contacts after them. Throws FormatError for a file
// that cannot be read at all or holds no contact.
Import importContacts(std::string_view bytes, ContactFormat format,
                      TextEncoding encoding = TextEncoding::Detect);

}  // namespace mirvane
