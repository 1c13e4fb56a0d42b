/*
 * Finds the first byte where UTF-8 decoding fails, sequence by sequence, and strips a leading
 * UTF-8 byte order mark.
 */
#include "exchange/utf8.h"

#include "book/utf8.h"

namespace mirvane {

std::size_t firstNonUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = pos;
    if (!decodeUtf8(text, pos)) return start;
  }
  return std::string_view::npos;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

}  // namespace mirvane
