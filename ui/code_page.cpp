#include "ui/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <utility>

namespace mirvane {
namespace {

struct CodePageTable {
  std::array<char16_t, 256> toUnicode{};
  // The upper half sorted by character, for the way back.
  std::array<std::pair<char16_t, unsigned char>, 128> fromUnicode{};

  CodePageTable() {
    iconv_t cd = iconv_open("UTF-16LE", kCodePage);
    for (int byte = 0; byte < 256; ++byte) toUnicode[byte] = convert(cd, byte);
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    for (int byte = 128; byte < 256; ++byte)
      fromUnicode[byte - 128] = {toUnicode[byte], static_cast<unsigned char>(byte)};
    std::sort(fromUnicode.begin(), fromUnicode.end());
  }

  static char16_t convert(iconv_t cd, int byte) {
    if (byte < 128 || cd == reinterpret_cast<iconv_t>(-1)) return static_cast<char16_t>(byte);
    char in = static_cast<char>(byte);
    unsigned char out[2];
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 2;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0 || outLeft != 0)
      return static_cast<char16_t>(byte);
    return static_cast<char16_t>(out[0] | out[1] << 8);
  }
};

const CodePageTable& table() {
  static const CodePageTable instance;
  return instance;
}

char toByte(char16_t c) {
  if (c < 128) return static_cast<char>(c);
  const auto& upper = table().fromUnicode;
  auto it = std::lower_bound(upper.begin(), upper.end(), std::pair{c, static_cast<unsigned char>(0)});
  return it != upper.end() && it->first == c ? static_cast<char>(it->second) : '?';
}

}  // namespace

QString fromCodePage(std::string_view bytes) {
  const auto& toUnicode = table().toUnicode;
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = QChar(toUnicode[static_cast<unsigned char>(byte)]);
  return text;
}

std::string toCodePage(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond U+FFFF takes two QChars but is still one '?'.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes.push_back(toByte(text[i].unicode()));
  }
  return bytes;
}

}  // namespace mirvane
