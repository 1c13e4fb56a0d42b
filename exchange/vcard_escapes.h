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

std::string escapeText(std::string_view text);

// Also takes "\N" for a line feed; an unknown escape stays as it is.
std::string unescapeText(std::string_view text);

// Splits at the semicolons that are not escaped, each part unescaped.
std::vector<std::string> splitComponents(std::string_view text);

// vCard 2.1 knows escapes only in compound values such as N, and only a
// backslash before "\", ";", ":" and ",", as Android writes and reads
// them; its other values stand as they are, commas and backslashes too.
std::string escapeComponent21(std::string_view text);
std::vector<std::string> splitComponents21(std::string_view text);

}  // namespace mirvane
