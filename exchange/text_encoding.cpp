#include "exchange/text_encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "book/code_page.h"
#include "book/utf8.h"

namespace mirvane {
namespace {

constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// Unicode's format characters (general category Cf).
constexpr std::array<std::pair<char32_t, char32_t>, 20> kFormatCharacters = {{
    {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
    {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE007F},
}};

bool isFormatCharacter(char32_t c) {
  return std::any_of(kFormatCharacters.begin(), kFormatCharacters.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

int lineAt(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) throw FormatError(0, "UTF-16 text of an odd number of bytes");
  auto unit = [&](std::size_t i) -> char32_t {
    auto first = static_cast<unsigned char>(bytes[i]);
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? first << 8 | second : second << 8 | first;
  };
  std::string utf8;
  utf8.reserve(bytes.size() / 2 * 3);
  int line = 1;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    bool high = c >= 0xD800 && c <= 0xDBFF;
    char32_t low = high && i + 2 < bytes.size() ? unit(i + 2) : 0;
    if (high && low >= 0xDC00 && low <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw FormatError(line, "malformed UTF-16 text");
    }
    if (c == '\n') ++line;
    appendUtf8(utf8, c);
  }
  return utf8;
}

}  // namespace

std::size_t firstNonUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = pos;
    if (!decodeUtf8(text, pos)) return start;
  }
  return std::string_view::npos;
}

std::string_view unmarkedText(std::string_view bytes, TextEncoding& encoding,
                              std::string& storage) {
  if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
  const bool little = bytes.starts_with(kUtf16LittleMark);
  if (little || bytes.starts_with(kUtf16BigMark)) {
    storage = utf16ToUtf8(bytes.substr(kUtf16LittleMark.size()), !little);
    encoding = TextEncoding::Utf8;
    return storage;
  }
  if (encoding == TextEncoding::Utf16)
    throw FormatError(0, "UTF-16 text must begin with its byte order mark");
  return bytes;
}

std::string withoutFormatCharacters(std::string_view utf8) {
  std::string kept;
  kept.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t start = pos;
    std::optional<char32_t> c = decodeUtf8(utf8, pos);
    if (!c || !isFormatCharacter(*c) || byteOf(*c) != '?') kept.append(utf8.substr(start, pos - start));
  }
  return kept;
}

void TextDecoder::settle(std::string_view text) {
  if (encoding_ != TextEncoding::Detect) return;
  if (firstNonUtf8(text) == std::string_view::npos) {
    encoding_ = TextEncoding::Utf8;
    return;
  }
  encoding_ = TextEncoding::Windows1251;
  readAsCodePage(0);
}

std::string TextDecoder::utf8(std::string_view bytes, int line) {
  if (encoding_ == TextEncoding::Windows1251) return codePageToUtf8(bytes);
  std::size_t bad = firstNonUtf8(bytes);
  if (bad == std::string_view::npos) return std::string(bytes);
  if (encoding_ != TextEncoding::Detect)
    throw FormatError(line + lineAt(bytes, bad) - 1, "not UTF-8 text");
  readAsCodePage(line);
  return codePageToUtf8(bytes);
}

void TextDecoder::readAsCodePage(int line) {
  if (!said_) sink_.warn({line, "not UTF-8; read as Windows-1251"});
  said_ = true;
}

}  // namespace mirvane
