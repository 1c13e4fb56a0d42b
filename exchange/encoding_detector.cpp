#include "exchange/encoding_detector.h"

#include <uchardet.h>

#include <array>
#include <memory>
#include <utility>

#include "book/code_page.h"

namespace mirvane {
namespace {

// uchardet's names for what it finds. On a short Western text it often
// names a near relative of Latin-1, which Windows-1252 reads as well;
// on a short Cyrillic one at times a Greek or Hebrew code page, which is
// left to the default.
constexpr std::array<std::pair<std::string_view, TextEncoding>, 11> kDetected = {{
    {"WINDOWS-1251", TextEncoding::Windows1251},
    {"KOI8-R", TextEncoding::Koi8R},
    {"IBM866", TextEncoding::Cp866},
    {"WINDOWS-1252", TextEncoding::Windows1252},
    {"ISO-8859-1", TextEncoding::Windows1252},
    {"ISO-8859-3", TextEncoding::Windows1252},
    {"ISO-8859-15", TextEncoding::Windows1252},
    {"MAC-CENTRALEUROPE", TextEncoding::Windows1252},
    {"WINDOWS-1250", TextEncoding::Windows1250},
    {"ISO-8859-2", TextEncoding::Iso8859_2},
    {"SHIFT_JIS", TextEncoding::ShiftJis},
}};

bool isLatinLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

bool isCyrillicLetter(unsigned char byte) {
  const char16_t c = characterOf(byte);
  return c >= 0x0400 && c <= 0x04FF;
}

// Read as Windows-1251, Western and Central European text shows words
// where Latin and Cyrillic letters meet ("Mьnchen"), which Cyrillic text
// never has. Without one, a Western answer is no surer than the default.
bool lettersMeetAsCyrillic(std::string_view bytes) {
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[i - 1]);
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((isLatinLetter(a) && isCyrillicLetter(b)) || (isCyrillicLetter(a) && isLatinLetter(b)))
      return true;
  }
  return false;
}

bool isLatinAlphabet(TextEncoding encoding) {
  return encoding == TextEncoding::Windows1252 || encoding == TextEncoding::Windows1250 ||
         encoding == TextEncoding::Iso8859_2;
}

struct DetectorDeleter {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

}  // namespace

TextEncoding detectedEncoding(std::string_view bytes) {
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDeleter> detector(uchardet_new());
  if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
    return TextEncoding::Windows1251;
  uchardet_data_end(detector.get());
  const std::string_view name = uchardet_get_charset(detector.get());
  for (const auto& [detected, encoding] : kDetected)
    if (name == detected)
      return isLatinAlphabet(encoding) && !lettersMeetAsCyrillic(bytes) ? TextEncoding::Windows1251
                                                                         : encoding;
  return TextEncoding::Windows1251;
}

}  // namespace mirvane
