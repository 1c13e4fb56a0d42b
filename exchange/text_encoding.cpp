#include "exchange/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "book/code_page.h"
#include "book/utf8.h"

namespace mirvane {
namespace {

constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

constexpr std::string_view kCharsetNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.:()+";

// The letters that Windows-1251 holds and that some writers (macOS, web
// forms) write as a letter and a combining mark.
struct Composed {
  char32_t base;
  char32_t mark;
  char32_t letter;
};
constexpr std::array<Composed, 12> kComposed = {{
    {U'Е', 0x0308, U'Ё'},
    {U'е', 0x0308, U'ё'},
    {U'И', 0x0306, U'Й'},
    {U'и', 0x0306, U'й'},
    {U'І', 0x0308, U'Ї'},
    {U'і', 0x0308, U'ї'},
    {U'У', 0x0306, U'Ў'},
    {U'у', 0x0306, U'ў'},
    {U'Г', 0x0301, U'Ѓ'},
    {U'г', 0x0301, U'ѓ'},
    {U'К', 0x0301, U'Ќ'},
    {U'к', 0x0301, U'ќ'},
}};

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

std::optional<std::string> fromCharset(std::string_view bytes, const std::string& charset) {
  // Charset names are letters, digits and a few marks; nothing else reaches iconv.
  if (charset.empty() || charset.find_first_not_of(kCharsetNameCharacters) != std::string::npos)
    return std::nullopt;
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string utf8;
  char* in = const_cast<char*>(bytes.data());
  std::size_t left = bytes.size();
  for (bool flushed = false; !flushed;) {
    char buffer[1024];
    char* out = buffer;
    std::size_t room = sizeof buffer;
    flushed = left == 0;
    std::size_t done = flushed ? iconv(converter, nullptr, nullptr, &out, &room)
                               : iconv(converter, &in, &left, &out, &room);
    utf8.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG && left > 0) {
      utf8 += "\uFFFD";
      ++in;
      --left;
    }
  }
  iconv_close(converter);
  return utf8;
}

std::string normalizedText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  char32_t last = 0;  // the character that `text` ends with, if a composed one may replace it
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t start = pos;
    std::optional<char32_t> c = decodeUtf8(utf8, pos);
    auto composed = std::find_if(kComposed.begin(), kComposed.end(), [&](const Composed& k) {
      return c && k.base == last && k.mark == *c;
    });
    if (composed != kComposed.end()) {
      text.resize(text.size() - 2);  // every base of the table is two octets long
      appendUtf8(text, composed->letter);
    } else if (!c || !isFormatCharacter(*c) || byteOf(*c) != '?') {
      text.append(utf8.substr(start, pos - start));
    }
    last = c.value_or(0);
  }
  return text;
}

std::string codePageText(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // The book keeps an undefined byte as the C1 control of its number.
    char32_t c = characterOf(static_cast<unsigned char>(byte));
    appendUtf8(utf8, c >= 0x80 && c <= 0x9F ? U'\uFFFD' : c);
  }
  return utf8;
}

std::string TextDecoder::utf8(std::string_view bytes, int line) {
  if (encoding_ == TextEncoding::Windows1251) return codePageText(bytes);
  std::size_t bad = firstNonUtf8(bytes);
  if (bad == std::string_view::npos) return std::string(bytes);
  if (encoding_ != TextEncoding::Detect)
    throw FormatError(line + static_cast<int>(std::count(bytes.begin(), bytes.begin() + bad, '\n')),
                      "not UTF-8 text");
  if (!std::exchange(said_, true)) sink_.warn({line, std::string(kReadAsCodePage)});
  return codePageText(bytes);
}

}  // namespace mirvane
