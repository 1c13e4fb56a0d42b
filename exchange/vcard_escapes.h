// The escapes of vCard values: backslash escapes of text, the hex escapes
// of quoted-printable ("=41") and of URIs ("%41"), base64, and the
// messenger number as an IMPP address. vCard has no backslash escape for a carriage return;
// "\r" stands for it here, which other readers keep as it is.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/vcard_version.h"

namespace mirvane {

struct Escape {
  char plain;
  char code;  // the character after the backslash
};

constexpr std::array<Escape, 5> kEscapes = {
    {{'\\', '\\'}, {',', ','}, {';', ';'}, {'\n', 'n'}, {'\r', 'r'}}};

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string escapeText(std::string_view text);

// Also takes "\N" for a line feed; an unknown escape stays as it is.
std::string unescapeText(std::string_view text);

// A simple text value, escaped or unescaped by its version's rules: 2.1's
// have no escapes, and phones show a backslash as it stands.
std::string escapeValue(std::string_view text, VCardVersion version);
std::string unescapeValue(std::string_view text, VCardVersion version);

// A part of a compound value such as N, escaped by its version's rules.
// vCard 2.1 knows escapes only in compound values, and only a backslash
// before "\", ";", ":" and ",", as Android writes and reads them; its
// other values stand as they are, commas and backslashes too.
std::string escapeComponent(std::string_view text, VCardVersion version);

// Splits a compound value such as N at the semicolons that are not
// escaped, each part unescaped by its version's rules.
std::vector<std::string> splitComponents(std::string_view text, VCardVersion version);

// Replaces each marker followed by two hex digits (either case) with its
// byte; a marker without them stays as it is.
std::string decodeHexEscapes(std::string_view text, char marker);

// "icq:" and the number with everything but letters, digits and "-._~"
// percent-encoded, so that any text survives as an address.
std::string messengerUri(std::string_view number);

// Everything but letters, digits and "-._~" percent-encoded.
std::string percentEncoded(std::string_view text);

// The number of an "icq:" address (any case), or nothing for another one.
std::optional<std::string> messengerNumber(std::string_view uri);

// The address of a URI without its scheme ("aim:123456789"), percent
// escapes decoded; text that has no scheme stays as it is.
std::string uriAddress(std::string_view uri);

// Base64 as vCard's ENCODING=b and 2.1's BASE64 carry it; blanks, line
// breaks and padding are passed over.
std::string decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace mirvane
