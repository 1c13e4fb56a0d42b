/*
 * Turns each marker followed by two hex digits into the byte they spell. hexValue gives a digit's
 * value, or -1 for any other character.
 */
#include "exchange/hex_escapes.h"

namespace mirvane {
namespace {

int hexValue(char c) {
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  std::size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string decodeHexEscapes(std::string_view text, char marker) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A marker needs two more characters after it: "%41" decodes to 'A', while a marker in the
    // last two places stays as it is.
    bool room = i + 2 < text.size();
    int high = room ? hexValue(text[i + 1]) : -1;
    int low = room ? hexValue(text[i + 2]) : -1;
    if (text[i] == marker && high >= 0 && low >= 0) {
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

}  // namespace mirvane
