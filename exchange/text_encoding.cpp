#include "exchange/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "book/code_page.h"
#include "book/utf8.h"
#include "exchange/encoding_detector.h"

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

// The byte order of UTF-16 without its mark: the high byte of each
// ASCII character is a NUL, after the low byte in little-endian order.
// Contacts hold digits, separators and property names enough for a
// quarter of their characters to be ASCII; a NUL in other text is rare
// and falls on either side. A line end of single bytes, as every writer
// of ours ends its lines, is no UTF-16 text.
std::optional<bool> bigEndianByItsNuls(std::string_view bytes) {
  if (bytes.find("\r\n") != std::string_view::npos) return std::nullopt;
  std::size_t even = 0, odd = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  if (bytes.size() % 2 != 0 || (even > 0 && odd > 0) || std::max(even, odd) < bytes.size() / 8)
    return std::nullopt;
  return even > 0;
}

}  // namespace

const Charset& charsetOf(TextEncoding encoding) {
  return *std::find_if(kCharsets.begin(), kCharsets.end(),
                       [encoding](const Charset& c) { return c.encoding == encoding; });
}

std::string_view fileText(std::string_view bytes, TextEncoding& encoding, std::string& storage,
                          ReadSink& sink) {
  const bool marked = bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark);
  const bool unmarked16 = encoding == TextEncoding::Utf16 ||
                          (encoding == TextEncoding::Detect &&
                           bytes.find('\0') != std::string_view::npos);
  std::optional<bool> big = marked || !unmarked16 ? std::nullopt : bigEndianByItsNuls(bytes);
  if (!big) return unmarkedText(bytes, encoding, storage);
  std::optional<std::string> utf8 = utf16ToUtf8(bytes, *big);
  if (!utf8) throw FormatError(0, "malformed UTF-16 text");
  if (encoding == TextEncoding::Detect)
    sink.warn({0, std::string("no byte order mark; read as UTF-16") + (*big ? "BE" : "LE")});
  storage = std::move(*utf8);
  encoding = TextEncoding::Utf8;
  return storage;
}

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

std::string textIn(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Windows1251) return codePageText(bytes);
  return fromCharset(bytes, std::string(charsetOf(encoding).iconvName)).value_or(std::string());
}

std::string readAsText(TextEncoding encoding) {
  return "not UTF-8; read as " + std::string(charsetOf(encoding).name);
}

std::string TextDecoder::utf8(std::string_view bytes, int line) {
  if (isOtherEncoding(encoding_))
    return textIn(bytes, encoding_);
  std::size_t bad = firstNonUtf8(bytes);
  if (bad == std::string_view::npos) return std::string(bytes);
  if (encoding_ != TextEncoding::Detect)
    throw FormatError(line + static_cast<int>(std::count(bytes.begin(), bytes.begin() + bad, '\n')),
                      "not UTF-8 text");
  const TextEncoding detected = detectedEncoding(bytes);
  if (said_.insert(detected).second) sink_.warn({line, readAsText(detected)});
  return textIn(bytes, detected);
}

}  // namespace mirvane
