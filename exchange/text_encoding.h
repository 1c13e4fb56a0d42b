// The bytes of a vCard or CSV file as UTF-8 text: byte order marks,
// UTF-16, and Windows-1251 where text is not UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/record.h"

namespace mirvane {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The file's text without a leading byte order mark. UTF-16, which needs
// its mark, is made UTF-8 in `storage` and `encoding` becomes Utf8.
// Throws FormatError for UTF-16 that is malformed or has no mark.
std::string_view unmarkedText(std::string_view bytes, TextEncoding& encoding, std::string& storage);

// Bytes in a named charset as UTF-8, through the C library's iconv; a
// byte it cannot convert becomes U+FFFD. Nothing for a charset it does not
// know, or a name that is no charset's.
std::optional<std::string> fromCharset(std::string_view bytes, const std::string& charset);

// The text as the code page best holds it: without the invisible format
// characters (direction marks, zero-width spaces and joiners, byte order
// marks) that it lacks, which have no glyph, and with the letters it holds
// composed where they were written as a letter and a combining mark.
std::string normalizedText(std::string_view utf8);

// Windows-1251 bytes as UTF-8 text. The byte that the code page leaves
// undefined, which only text in another encoding holds, becomes U+FFFD.
std::string codePageText(std::string_view bytes);

// What is said of text read as Windows-1251 because it is not UTF-8.
constexpr std::string_view kReadAsCodePage = "not UTF-8; read as Windows-1251";

// A vCard file's values as UTF-8 by the file's encoding. Under Detect, a
// value that is not UTF-8 is read as Windows-1251, and that is said once
// for the file.
class TextDecoder {
 public:
  TextDecoder(TextEncoding encoding, ReadSink& sink) : encoding_(encoding), sink_(sink) {}

  // Throws FormatError at `line` for text that is not UTF-8 where UTF-8
  // is certain.
  std::string utf8(std::string_view bytes, int line);

 private:
  TextEncoding encoding_;
  ReadSink& sink_;
  bool said_ = false;
};

}  // namespace mirvane
