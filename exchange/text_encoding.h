// The bytes of a vCard or CSV file as UTF-8 text: byte order marks,
// UTF-16, and Windows-1251 where text is not UTF-8.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "exchange/record.h"

namespace mirvane {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The encodings a file is read in: the name that warnings show and that
// --encoding takes in any case, and iconv's name, none for those read
// without it.
struct Charset {
  TextEncoding encoding;
  std::string_view name;
  std::string_view iconvName;
};

constexpr std::array<Charset, 9> kCharsets = {{
    {TextEncoding::Utf8, "UTF-8", ""},
    {TextEncoding::Utf16, "UTF-16", ""},
    {TextEncoding::Windows1251, "Windows-1251", ""},
    {TextEncoding::Koi8R, "KOI8-R", "KOI8-R"},
    {TextEncoding::Cp866, "CP866", "CP866"},
    {TextEncoding::Windows1252, "Windows-1252", "CP1252"},
    {TextEncoding::Windows1250, "Windows-1250", "CP1250"},
    {TextEncoding::Iso8859_2, "ISO-8859-2", "ISO-8859-2"},
    {TextEncoding::ShiftJis, "Shift-JIS", "SHIFT_JIS"},
}};

// Not for Detect.
const Charset& charsetOf(TextEncoding encoding);

// Whether text is read in an encoding other than UTF-8 and UTF-16, with
// no regard to what its bytes look like.
constexpr bool isOtherEncoding(TextEncoding encoding) {
  return encoding != TextEncoding::Detect && encoding != TextEncoding::Utf8 &&
         encoding != TextEncoding::Utf16;
}

// The file's text without a leading byte order mark. UTF-16, which needs
// its mark, is made UTF-8 in `storage` and `encoding` becomes Utf8.
// Throws FormatError for UTF-16 that is malformed or has no mark.
std::string_view unmarkedText(std::string_view bytes, TextEncoding& encoding, std::string& storage);

// The file's text as unmarkedText gives it, and UTF-16 without its mark
// made UTF-8 too where its NUL bytes tell it (they stand in no other
// text), or where it was asked for; under Detect that is said.
std::string_view fileText(std::string_view bytes, TextEncoding& encoding, std::string& storage,
                          ReadSink& sink);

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

// Text in one of the encodings other than UTF-8 and UTF-16 as UTF-8.
std::string textIn(std::string_view bytes, TextEncoding encoding);

// What is said of text read in `encoding` because it is not UTF-8.
std::string readAsText(TextEncoding encoding);

// A vCard file's values as UTF-8 by the file's encoding. Under Detect, a
// value that is not UTF-8 is read in the encoding detected in the value
// itself, so that it reads the same in whatever card holds it (the sync
// reads a card again after patching another of its lines); each encoding
// taken is said once.
class TextDecoder {
 public:
  TextDecoder(TextEncoding encoding, ReadSink& sink) : encoding_(encoding), sink_(sink) {}

  // Throws FormatError at `line` for text that is not UTF-8 where UTF-8
  // is certain.
  std::string utf8(std::string_view bytes, int line);

 private:
  TextEncoding encoding_;
  ReadSink& sink_;
  std::set<TextEncoding> said_;
};

}  // namespace mirvane
