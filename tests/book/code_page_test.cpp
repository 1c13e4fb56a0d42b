// The code page is a table of our own; these check it against the system's
// converter where there is one, and the UTF-8 edge that files use.
#include "book/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace mirvane {
namespace {

// The name the system converter knows this code page by.
constexpr const char* kCodePage = "CP1251";

TEST(CodePage, MatchesTheSystemsConverter) {
  // Converting to little-endian UTF-16 gives two bytes per character, low byte first, which are
  // recombined below.
  iconv_t cd = iconv_open("UTF-16LE", kCodePage);
  // iconv_open returns (iconv_t)-1 when the conversion is not supported; the test is then skipped
  // rather than failed.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this system has no " << kCodePage;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[2] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 2;
    // One byte goes in with room for one UTF-16 unit; a nonzero return means the converter refused
    // the byte, which the table instead maps to the code point of equal value.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0) {
      EXPECT_EQ(byte, 0x98) << "only 0x98 is undefined";
      EXPECT_EQ(characterOf(0x98), u'\u0098');
      continue;
    }
    EXPECT_EQ(characterOf(static_cast<unsigned char>(byte)), out[0] | out[1] << 8)
        << "byte " << byte;
  }
  iconv_close(cd);
}

// byteOf must invert characterOf for all 256 bytes, so no two bytes can share a character.
TEST(CodePage, EveryByteComesBackFromItsCharacter) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(static_cast<unsigned char>(byteOf(characterOf(static_cast<unsigned char>(byte)))),
              byte);
}

using Based = std::vector<std::pair<std::string, std::string>>;

struct Utf8Case {
  const char* name;
  const char* utf8;
  const char* bytes;
  // lost counts characters replaced by '?'; based lists each distinct character that was mapped to
  // a base letter, once, in order of first appearance, with what it became.
  int lost;
  Based based = {};
};

// Each invalid UTF-8 byte and each character with no equivalent becomes one '?' and counts as
// lost: the overlong pair gives two, the surrogate three, and the character outside the basic
// plane one. A combining mark after a letter is dropped without loss, and a '?' that was typed is
// not counted as lost.
const Utf8Case kUtf8Cases[] = {
    {"Cyrillic", "Иван Ёлкин", "\xC8\xE2\xE0\xED \xA8\xEB\xEA\xE8\xED", 0},
    {"UkrainianAndBelarusianKept", "ІіЇїЄєҐґЎў",
     "\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4\xA1\xA2", 0},
    {"Euro", "5€", "5\x88", 0},
    {"QuestionMarkIsNotLost", "?", "?", 0},
    {"Chinese", "王芳", "??", 2},
    {"OutsideTheBasicPlane", "A😀B", "A?B", 1},
    {"Overlong", "\xC0\xAF", "??", 2},
    {"CutShortSequence", "a\xD0", "a?", 1},
    {"Surrogate", "\xED\xA0\x80", "???", 3},
    {"GermanByDecomposition", "Jürgen Müller", "Jurgen Muller", 0, {{"ü", "u"}}},
    {"FrenchAndPolish", "Hélène Świątek", "Helene Swiatek", 0,
     {{"é", "e"}, {"è", "e"}, {"Ś", "S"}, {"ą", "a"}}},
    {"LettersWithoutDecomposition", "Straße Łódź Øre Æsir Đorđe", "Strasse Lodz Ore AEsir Dorde",
     0, {{"ß", "ss"}, {"Ł", "L"}, {"ó", "o"}, {"ź", "z"}, {"Ø", "O"}, {"Æ", "AE"}, {"Đ", "D"},
         {"đ", "d"}}},
    {"MarkAfterALetterGoesWithIt", "Zoe\u0308", "Zoe", 0},
    {"CyrillicLetterOutsideTheCodePage", "Ӓ", "\xC0", 0, {{"Ӓ", "\xC0"}}},
    {"SignWithoutBaseLetter", "½ ✓", "? ?", 2},
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ConvertsToTheCodePage) {
  CodePageLoss loss;
  EXPECT_EQ(utf8ToCodePage(GetParam().utf8, &loss), GetParam().bytes);
  EXPECT_EQ(loss.lost, GetParam().lost);
  EXPECT_EQ(loss.based, GetParam().based);
}

INSTANTIATE_TEST_SUITE_P(CodePage, Utf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte passes through UTF-8 and back unchanged, with nothing lost or based.
TEST(CodePage, EveryByteSurvivesUtf8) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  CodePageLoss loss;
  EXPECT_EQ(utf8ToCodePage(codePageToUtf8(all), &loss), all);
  EXPECT_EQ(loss.lost, 0);
  EXPECT_TRUE(loss.based.empty());
}

}  // namespace
}  // namespace mirvane
