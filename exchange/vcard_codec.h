// A field's value in a vCard line, both ways: how a reader takes it out of
// the line, and how a changed value goes back under the line's own head,
// in the line's own group, types, value type, charset and encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book/contact.h"
#include "exchange/vcard_lines.h"
#include "exchange/vcard_version.h"

namespace mirvane {

// The value as UTF-8: quoted-printable or base64 decoded, then taken in
// the CHARSET the line names, or without one as `decoder` says. A label
// holds only for a value that is encoded or is not UTF-8: servers and
// phones rewrite cards into UTF-8 and keep stale labels. A charset that
// iconv does not know is read as if none were named, and `known` is false.
std::string decodedValue(const ContentLine& line, TextDecoder& decoder, bool* known);

// A text value: decoded, and unescaped outside 2.1.
std::string lineText(const ContentLine& line, VCardVersion version, TextDecoder& decoder,
                     bool* known);

// The messenger number of an IMPP value: an "icq:" address, or any
// address under X-SERVICE-TYPE=ICQ; nothing for another messenger's.
std::optional<std::string> messengerOf(const ContentLine& line, std::string_view value);

// The line that holds `text` for `field` in place of `line`'s value, its
// head kept (2.1 gains quoted-printable for text that cannot stand as it
// is), folded, with CR LF.
std::string patchedLine(const ContentLine& line, std::string_view head, Field field,
                        std::string_view text, VCardVersion version, TextDecoder& decoder);

// The N line for a new whole name: split as the old parts were where
// their words still fit the name (given, middle, family, as a reader
// joins them), else the whole name as the given name.
std::string patchedNameParts(const ContentLine& line, std::string_view head, std::string_view name,
                             VCardVersion version, TextDecoder& decoder);

}  // namespace mirvane
