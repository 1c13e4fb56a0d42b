// UTF-8 as RFC 3629 has it: overlong forms, surrogates and code points
// above U+10FFFF are malformed. The code page and the exchange formats
// share this one reading of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvane {

// Decodes the sequence at `pos` and moves past it; a malformed one yields
// nothing and moves one byte.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// Appends a character, which must not be a surrogate.
void appendUtf8(std::string& out, char32_t c);

}  // namespace mirvane
