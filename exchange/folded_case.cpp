#include "exchange/folded_case.h"

namespace mirvane {
namespace {

// The capitals U+0400 to U+042F are 0xD0 and a second octet of 0x80 to
// 0xAF; their small letters are 0x50 (Ѐ to Џ) or 0x20 (А to Я) above them.
constexpr unsigned char kCyrillicLead = 0xD0;

void appendSmallCyrillic(std::string& out, unsigned char second) {
  const unsigned code = 0x400 + (second & 0x3F) + (second < 0x90 ? 0x50 : 0x20);
  out.push_back(static_cast<char>(0xC0 | (code >> 6)));
  out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

}  // namespace

std::string foldedCase(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (c >= 'A' && c <= 'Z') {
      folded.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if (c == kCyrillicLead && next >= 0x80 && next <= 0xAF) {
      appendSmallCyrillic(folded, next);
      ++i;
    } else {
      folded.push_back(static_cast<char>(c));
    }
  }
  return folded;
}

}  // namespace mirvane
