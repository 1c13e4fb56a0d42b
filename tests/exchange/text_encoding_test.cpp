#include "exchange/text_encoding.h"

#include "book/utf8.h"
#include "exchange/folded_case.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace mirvane {
namespace {

TEST(Utf8, FindsTheFirstByteOutsideAWellFormedSequence) {
  constexpr std::size_t kValid = std::string_view::npos;
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", kValid},
      {"plain \x01\x7F", kValid},
      {"Щука €😀", kValid},
      {"\xF4\x8F\xBF\xBF", kValid},  // U+10FFFF
      {"ab\x80", 2},                 // a lone continuation byte
      {"a\xC0\x80", 1},              // overlong NUL
      {"\xE0\x80\x80", 0},           // overlong three-byte form
      {"\xED\xA0\x80", 0},           // a surrogate
      {"\xF4\x90\x80\x80", 0},       // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"ok\xD0", 2},                    // cut short at the end
      {"\xE2\x82x", 0},                 // cut short by an ASCII byte
      {"\xC8\xE2\xE0\xED\xEE\xE2", 0},  // "Иванов" in Windows-1251
  };
  for (const auto& [text, offset] : cases) EXPECT_EQ(firstNonUtf8(text), offset) << text;
}

// "Ан😀\n" with each byte order's mark.
const std::string kLittle("\xFF\xFE\x10\x04\x3D\x04\x3D\xD8\x00\xDE\n\0", 12);
const std::string kBig("\xFE\xFF\x04\x10\x04\x3D\xD8\x3D\xDE\x00\0\n", 12);

TEST(UnmarkedText, MakesUtf16OfEitherByteOrderUtf8) {
  for (const std::string& bytes : {kLittle, kBig}) {
    for (TextEncoding asked : {TextEncoding::Detect, TextEncoding::Utf16}) {
      TextEncoding encoding = asked;
      std::string storage;
      EXPECT_EQ(unmarkedText(bytes, encoding, storage), "Ан😀\n");
      EXPECT_EQ(encoding, TextEncoding::Utf8);
    }
  }
}

TEST(UnmarkedText, DropsAUtf8MarkAndRefusesUtf16ThatCannotBeRead) {
  TextEncoding encoding = TextEncoding::Detect;
  std::string storage;
  EXPECT_EQ(unmarkedText("\xEF\xBB\xBFName", encoding, storage), "Name");
  const std::vector<std::pair<std::string, TextEncoding>> refused = {
      {"Name", TextEncoding::Utf16},                            // no mark
      {kLittle.substr(0, 11), TextEncoding::Detect},            // an odd byte
      {std::string("\xFF\xFE\x00\xDC", 4), TextEncoding::Detect},  // a lone surrogate
  };
  for (const auto& [bytes, asked] : refused) {
    encoding = asked;
    EXPECT_THROW(unmarkedText(bytes, encoding, storage), FormatError) << bytes;
  }
}

TEST(NormalizedText, FormatCharactersGoUnlessTheCodePageHoldsThem) {
  // Direction marks and isolates, a zero-width space and joiner, a BOM;
  // the soft hyphen is Windows-1251's own 0xAD and stays.
  EXPECT_EQ(normalizedText("\u200E+7 (495)\u200B 123\u2066-45\u2069\u202E\u200D\uFEFF"),
            "+7 (495) 123-45");
  EXPECT_EQ(normalizedText("Anna\u00ADMaria"), "Anna\u00ADMaria");
}

TEST(NormalizedText, ComposesTheLettersTheCodePageHolds) {
  EXPECT_EQ(normalizedText("Е\u0308жик И\u0306ошкар-Ола\u0306 Ї\u0308"), "Ёжик Йошкар-Ола\u0306 Ї\u0308");
  EXPECT_EQ(normalizedText("Зое\u0308 е\u200E\u0308"), "Зоё е\u0308");
}

// The capitals at both ends of their ranges, and what is no capital.
TEST(FoldedCase, LowersAsciiAndCyrillicCapitalsOnly) {
  EXPECT_EQ(foldedCase("ЀЁЏАЯ Mobile ѐяё Ґ Ä \xD0"), "ѐёџая mobile ѐяё Ґ Ä \xD0");
}

}  // namespace
}  // namespace mirvane
