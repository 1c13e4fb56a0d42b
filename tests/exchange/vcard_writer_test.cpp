#include "exchange/vcard_writer.h"

#include <gtest/gtest.h>

#include "book/utf8.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_line_format.h"
#include "tests/book/book_builder.h"
#include "tests/exchange/sample_books.h"

namespace mirvane {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the text ends with CRLF";
  return lines;
}

TEST(VCardWriter, WritesOneCardARecordWithTheMappedProperties) {
  PhoneBook book = bookOf(
      {{cp1251("Пётр"), "+7 900", "495", "p@x.ru", "12345", "812"}, {"Anna", "", "", "", "", ""}});
  EXPECT_EQ(linesOf(writeVCards(book, VCardVersion::V4)),
            (std::vector<std::string>{
                "BEGIN:VCARD", "VERSION:4.0", "FN:Пётр", "N:Пётр;;;;", "TEL;TYPE=cell:+7 900",
                "TEL;TYPE=home:495", "EMAIL:p@x.ru", "IMPP:icq:12345", "TEL;TYPE=fax:812",
                "END:VCARD", "BEGIN:VCARD", "VERSION:4.0", "FN:Anna", "N:Anna;;;;", "END:VCARD"}));
}

// Old phones read 2.1 with bare types, the messenger as X-ICQ, escapes
// only in N, and text that is not plain ASCII as quoted-printable UTF-8;
// a comma or backslash hex-escaped there, which servers keep as sent.
TEST(VCardWriter, Version21WritesWhatOldPhonesRead) {
  PhoneBook book = bookOf({{cp1251("Пётр"), "+7 900", "495", "p@x.ru", "12 345", "812"},
                           {"A\\, b;", "", "", "", "", cp1251("a\nб")}});
  const std::string qp = ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
  EXPECT_EQ(linesOf(writeVCards(book, VCardVersion::V21)),
            (std::vector<std::string>{
                "BEGIN:VCARD", "VERSION:2.1", "FN" + qp + "=D0=9F=D1=91=D1=82=D1=80",
                "N" + qp + "=D0=9F=D1=91=D1=82=D1=80;;;;", "TEL;CELL:+7 900", "TEL;HOME:495",
                "EMAIL:p@x.ru", "X-ICQ:12 345", "TEL;FAX:812", "END:VCARD", "BEGIN:VCARD",
                "VERSION:2.1", "FN" + qp + "A=5C=2C=20b;", "N" + qp + "A=5C=5C=2C=20b=5C;;;;;",
                "TEL;FAX" + qp + "a=0A=D0=B1",
                "END:VCARD"}));
}

// Each line of at most 76 octets, its soft break included, and never
// ending inside a "=XX" triple or a character's octets.
TEST(VCardWriter, Version21SoftLineBreaksKeepCharactersWhole) {
  for (const SampleBook& sample : sampleBooks()) {
    SCOPED_TRACE(sample.what);
    for (const std::string& line : linesOf(writeVCards(sample.book, VCardVersion::V21))) {
      EXPECT_LE(line.size(), 76u);
      std::string_view body(line);
      if (body.ends_with('=')) body.remove_suffix(1);
      EXPECT_EQ(body.substr(body.size() - std::min<std::size_t>(body.size(), 2)).find('='),
                std::string_view::npos)
          << line;
      std::size_t colon = body.find("QUOTED-PRINTABLE:");
      std::string_view encoded = colon == std::string_view::npos ? body : body.substr(colon + 17);
      EXPECT_EQ(firstNonUtf8(decodeHexEscapes(encoded, '=')), std::string_view::npos) << line;
    }
  }
}

TEST(VCardWriter, Version3DiffersOnlyInItsVersionLine) {
  PhoneBook book = bookOf({contactOf("Anna", "1")});
  std::string v3 = writeVCards(book, VCardVersion::V3);
  std::string v4 = writeVCards(book, VCardVersion::V4);
  ASSERT_NE(v3.find("\r\nVERSION:3.0\r\n"), std::string::npos);
  v3.replace(v3.find("3.0"), 3, "4.0");
  EXPECT_EQ(v3, v4);
}

TEST(VCardWriter, EmptyBookWritesNothing) {
  EXPECT_EQ(writeVCards(PhoneBook{}, VCardVersion::V4), "");
}

TEST(VCardWriter, EscapesBackslashCommaSemicolonAndLineBreaks) {
  EXPECT_EQ(escapeText("a\\b,c;d\ne\rf:g"), "a\\\\b\\,c\\;d\\ne\\rf:g");
}

TEST(VCardWriter, MessengerNumberIsPercentEncoded) {
  PhoneBook book = bookOf({{"A", "", "", "", "12 34/5", ""}});
  EXPECT_NE(writeVCards(book, VCardVersion::V4).find("\r\nIMPP:icq:12%2034%2F5\r\n"),
            std::string::npos);
}

struct FoldCase {
  std::string what;
  std::string line;
  std::vector<std::string> expected;
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.what; }

class Folding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Folding, FoldsAt75OctetsBetweenCharacters) {
  std::vector<std::string> lines = linesOf(foldLine(GetParam().line));
  EXPECT_EQ(lines, GetParam().expected);
  std::string unfolded;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 75u);
    unfolded += i == 0 ? lines[i] : lines[i].substr(1);
  }
  EXPECT_EQ(unfolded, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Folding,
    ::testing::Values(
        FoldCase{"75 octets stay whole", std::string(75, 'a'), {std::string(75, 'a')}},
        FoldCase{"76 octets fold once", std::string(76, 'a'), {std::string(75, 'a'), " a"}},
        FoldCase{"continuations hold 74 more",
                 std::string(75 + 74 + 1, 'b'),
                 {std::string(75, 'b'), std::string(" ").append(74, 'b'), " b"}},
        // 74 ASCII octets and then "Я" (two octets) would split at 75.
        FoldCase{"a two-octet character moves to the next line",
                 std::string(74, 'c') + "Я",
                 {std::string(74, 'c'), " Я"}},
        FoldCase{"a three-octet character moves whole",
                 std::string(73, 'd') + "€€",
                 {std::string(73, 'd'), " €€"}},
        // No character begins within reach: cut where the line is full.
        FoldCase{"bytes that are not UTF-8",
                 std::string(100, '\x80'),
                 {std::string(75, '\x80'), std::string(" ").append(25, '\x80')}},
        FoldCase{"a lead byte and then too many continuations",
                 "\xC3" + std::string(99, '\xA9'),
                 {"\xC3" + std::string(74, '\xA9'), std::string(" ").append(25, '\xA9')}}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace mirvane
