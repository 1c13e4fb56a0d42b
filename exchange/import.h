// Contacts from a vCard or CSV file into a phone book, by the same rules
// for mirvane-convert and the window.
#pragma once

#include <string_view>
#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

enum class ContactFormat { VCard, Csv };

struct ImportOptions {
  bool firstHundred = false;  // keep the first 100 contacts of a larger file
  TextEncoding encoding = TextEncoding::Detect;
};

struct Import {
  PhoneBook book;
  std::vector<Warning> warnings;  // about the file and the kept contacts, by line
  int found = 0;                  // named contacts in the file, kept or not
};

// Throws FormatError for a file that cannot be read at all or holds no
// contact, and TooManyContacts (book_records.h) for more than 100 named
// contacts unless `firstHundred` is set; then the first 100 are kept, and
// warnings about the contacts after them are left out.
Import importContacts(std::string_view bytes, ContactFormat format, const ImportOptions& options);

}  // namespace mirvane
