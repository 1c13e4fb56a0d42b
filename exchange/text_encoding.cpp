#include "exchange/text_encoding.h"

#include <algorithm>
#include <utility>

#include "book/code_page.h"
#include "book/utf8.h"

namespace mirvane {
namespace {

constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

}  // namespace

std::string_view unmarkedText(std::string_view bytes, TextEncoding& encoding,
                              std::string& storage) {
  if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
  const bool little = bytes.starts_with(kUtf16LittleMark);
  if (little || bytes.starts_with(kUtf16BigMark)) {
    std::optional<std::string> utf8 = utf16ToUtf8(bytes.substr(kUtf16LittleMark.size()), !little);
    if (!utf8) throw FormatError(0, "malformed UTF-16 text");
    storage = std::move(*utf8);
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
    if (!c || !isFormatCharacter(*c) || byteOf(*c) != '?')
      kept.append(utf8.substr(start, pos - start));
  }
  return kept;
}

void TextDecoder::settle(std::string_view text) {
  if (encoding_ != TextEncoding::Detect) return;
  const bool utf8 = firstNonUtf8(text) == std::string_view::npos;
  encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1251;
  if (!utf8) readAsCodePage(0);
}

std::string TextDecoder::utf8(std::string_view bytes, int line) {
  if (encoding_ == TextEncoding::Windows1251) return codePageToUtf8(bytes);
  std::size_t bad = firstNonUtf8(bytes);
  if (bad == std::string_view::npos) return std::string(bytes);
  if (encoding_ != TextEncoding::Detect)
    throw FormatError(line + static_cast<int>(std::count(bytes.begin(), bytes.begin() + bad, '\n')),
                      "not UTF-8 text");
  readAsCodePage(line);
  return codePageToUtf8(bytes);
}

void TextDecoder::readAsCodePage(int line) {
  if (!std::exchange(said_, true)) sink_.warn({line, "not UTF-8; read as Windows-1251"});
}

}  // namespace mirvane
