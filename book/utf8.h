// UTF-8 as RFC 3629 has it: overlong forms, surrogates and code points
// above U+10FFFF are malformed. The code page and the exchange formats
// share this one reading of it, and of the other Unicode facts below.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvane {

// Decodes the sequence at `pos` and moves past it; a malformed one yields
// nothing and moves one byte.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// The offset of the first byte that is not part of a well-formed
// sequence, or npos for valid text.
std::size_t firstNonUtf8(std::string_view text);

// Appends a character, which must not be a surrogate.
void appendUtf8(std::string& out, char32_t c);

// UTF-16 of either byte order, without its byte order mark, as UTF-8;
// nothing for an odd number of bytes or a lone surrogate.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian);

// One of Unicode's format characters (general category Cf): direction
// marks, zero-width spaces and joiners, the byte order mark, which have
// no glyph.
bool isFormatCharacter(char32_t c);

}  // namespace mirvane
