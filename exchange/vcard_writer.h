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

// Whether a 2.1 value may stand as it is: printable ASCII without a comma
// or backslash, no blank at either end for a reader to trim, short enough
// not to fold.
bool isPlain21(std::string_view head, std::string_view value);

// `head` (which names the encoding) and the bytes quoted-printable, with
// soft line breaks that keep each UTF-8 character's octets on one line.
std::string quotedPrintableLine(std::string_view head, std::string_view bytes);

// Splits a content line into lines of at most 75 octets, never inside a
// UTF-8 sequence, each continuation led by a space; ends it with CRLF.
// Bytes that are not UTF-8 are cut where the line is full.
std::string foldLine(std::string_view line);

}  // namespace mirvane
