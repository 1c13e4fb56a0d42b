/*
 * Shifts the 26 ASCII letters between cases and leaves every other byte as it was, UTF-8 bytes
 * included.
 */
#include "exchange/ascii_case.h"

namespace mirvane {
namespace {

std::string shifted(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result)
    if (c >= from && c <= static_cast<char>(from + 25)) c = static_cast<char>(c - from + to);
  return result;
}

}  // namespace

std::string lowerCase(std::string_view text) { return shifted(text, 'A', 'a'); }
std::string upperCase(std::string_view text) { return shifted(text, 'a', 'A'); }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // Only the text is lowered, so the match holds only when the prefix is already in lower case.
  return lowerCase(text.substr(0, prefix.size())) == prefix;
}

}  // namespace mirvane
