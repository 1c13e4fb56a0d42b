// Writes the book's records as vCards, one card a record, in slot order.
#pragma once

#include <string>

#include "book/table.h"
#include "exchange/record.h"
#include "exchange/vcard_version.h"

namespace mirvane {

// UTF-8, CRLF line ends. 3.0 and 4.0 fold lines at 75 octets between
// characters. 2.1 writes a value that is not plain ASCII, or too long for
// one line, as quoted-printable UTF-8, the way old phones read it. Empty
// fields are left out.
std::string writeVCards(const PhoneBook& book, VCardVersion version);

// One card of these texts, with `uid` after its VERSION when not empty.
std::string writeVCard(const FieldTexts& texts, VCardVersion version, std::string_view uid);

// The lines the writer gives a field: FN and N for the name.
std::string fieldLines(Field field, const std::string& text, VCardVersion version);

}  // namespace mirvane
