// vCard's backslash escapes for text values, both ways. vCard has none for
// a carriage return; "\r" stands for it here, which other readers keep as
// it is.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mirvane {

struct Escape {
  char plain;
  char code;  // the character after the backslash
};

constexpr std::array<Escape, 5> kEscapes = {{
    {'\\', '\\'},
    {',', ','},
    {';', ';'},
    {'\n', 'n'},
    {'\r', 'r'},
}};

// vCard 2.1 has no escape for a line break: `lineBreaks` false keeps them
// as they are, for quoted-printable to carry.
std::string escapeText(std::string_view text, bool lineBreaks = true);

// Also takes "\N" for a line feed; an unknown escape stays as it is.
std::string unescapeText(std::string_view text);

// Splits at the semicolons that are not escaped, each part unescaped.
std::vector<std::string> splitComponents(std::string_view text);

}  // namespace mirvane
