#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include "tests/exchange/broken_input.h"
#include "tests/exchange/sample_books.h"

namespace mirvane {
namespace {

std::string card(const std::string& body, const std::string& version = "3.0") {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

FieldTexts only(const std::string& text) {
  ReadResult read = readVCards(text);
  EXPECT_EQ(read.records.size(), 1u);
  return read.records.empty() ? FieldTexts{} : read.records[0].fields;
}

TEST(VCardReader, ReadsEachFieldFromItsProperty) {
  EXPECT_EQ(only(card("FN:Anna\r\nTEL;TYPE=CELL,VOICE:+7 900\r\nTEL;TYPE=home:495\r\n"
                      "EMAIL;TYPE=INTERNET:a@x.ru\r\nIMPP:ICQ:123%20456\r\n"
                      "item1.TEL;type=FAX:812\r\nORG:Ignored\r\n")),
            (FieldTexts{"Anna", "+7 900", "495", "a@x.ru", "123 456", "812"}));
}

TEST(VCardReader, ReadsTheOlderMessengerPropertyAndVersion4Forms) {
  EXPECT_EQ(
      only(card("FN:A\r\nX-ICQ:777\r\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+1-555\r\n", "4.0")),
      (FieldTexts{"A", "+1-555", "", "", "777", ""}));
}

TEST(VCardReader, OnlyAUriNumberLosesItsScheme) {
  EXPECT_EQ(only(card("FN:A\r\nTEL;TYPE=cell:tel:1\r\n"))[1], "tel:1");
}

TEST(VCardReader, UnfoldsAndUnescapes) {
  // Folded inside a two-octet character and inside an escape, with LF
  // line ends as some tools write them.
  std::string text =
      "BEGIN:VCARD\nVERSION:3.0\nFN:Щ\xD0\n \xAF\\\n\t,b\\;c\\\\d\\ne\\rf\\x\nEND:VCARD\n";
  EXPECT_EQ(only(text)[0], "ЩЯ,b;c\\d\ne\rf\\x");
}

TEST(VCardReader, Version21CharsetAndQuotedPrintable) {
  std::string body =
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D0=B5=D1=82=D1=80=D0=BE=D0=B2;=D0=9F=\r\n"
      "=D1=91=D1=82=D1=80;;;\r\n"
      "TEL;CELL;PREF:1\r\n"
      "TEL;HOME;CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:=C4=EE=EC\r\n"
      "EMAIL;INTERNET;CHARSET=ISO-8859-1:caf\xE9@x\r\n";
  EXPECT_EQ(only(card(body, "2.1")), (FieldTexts{"Петров Пётр", "1", "Дом", "café@x", "", ""}));
}

TEST(VCardReader, SeveralValuesKeepThePreferredOrFirstAndWarn) {
  ReadResult read =
      readVCards(card("FN:Anna\r\nTEL;TYPE=cell:1\r\nTEL;TYPE=cell,pref:2\r\nTEL;TYPE=cell:2\r\n"
                      "EMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL;PREF=5:c@x\r\nEMAIL;PREF=3:d@x\r\n"));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fields[1], "2");
  EXPECT_EQ(read.records[0].fields[3], "d@x");
  std::vector<std::string> texts;
  for (const Warning& w : read.warnings) texts.push_back(std::to_string(w.line) + " " + w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "4 contact \"Anna\": Mobile: kept \"2\", dropped \"1\"",
                       "7 contact \"Anna\": E_mail: kept \"d@x\", dropped \"a@x\"",
                       "8 contact \"Anna\": E_mail: kept \"d@x\", dropped \"b@x\"",
                       "9 contact \"Anna\": E_mail: kept \"d@x\", dropped \"c@x\""}));
}

TEST(VCardReader, ValuesWithNoFieldAreDroppedWithAWarning) {
  ReadResult read = readVCards(card("FN:Anna\r\nTEL;TYPE=work:1\r\nIMPP:xmpp:a@x\r\n"));
  ASSERT_EQ(read.warnings.size(), 2u);
  EXPECT_EQ(read.warnings[0].line, 4);
  EXPECT_EQ(read.warnings[0].text,
            "contact \"Anna\": TEL \"1\" is none of fax, cell, home; dropped");
  EXPECT_EQ(read.warnings[1].text, "contact \"Anna\": IMPP \"xmpp:a@x\" is not ICQ; dropped");
}

TEST(VCardReader, NameComesFromNWhenThereIsNoFN) {
  EXPECT_EQ(only(card("N:Ivanov;Ivan;Ivanovich;Dr.;Jr.\r\n"))[0], "Ivanov Ivan Ivanovich");
  EXPECT_EQ(only(card("FN:Shown\r\nN:Other;;;;\r\n"))[0], "Shown");
}

TEST(VCardReader, EmptyInputHasNoCards) {
  EXPECT_TRUE(readVCards("").records.empty());
  EXPECT_TRUE(readVCards("\r\n\r\n").records.empty());
}

class BrokenVCard : public ::testing::TestWithParam<BrokenInput> {};

TEST_P(BrokenVCard, IsRefusedWithItsLine) {
  expectRefused([](std::string_view text) { return readVCards(text); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenVCard,
    ::testing::Values(
        BrokenInput{"not a vCard", "Name,Mobile\r\n", 1, "expected BEGIN:VCARD"},
        BrokenInput{"no end", "BEGIN:VCARD\r\nFN:A\r\n", 1, "this card has no END:VCARD"},
        BrokenInput{"nested", "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\n", 3,
                    "BEGIN:VCARD inside the card of line 1"},
        BrokenInput{"end without begin", "\r\nEND:VCARD\r\n", 2, "expected BEGIN:VCARD"},
        BrokenInput{"no colon", "BEGIN:VCARD\r\nFN A\r\nEND:VCARD\r\n", 2,
                    "no ':' between a property's name and value"},
        BrokenInput{"open quote", "BEGIN:VCARD\r\nTEL;TYPE=\"cell:1\r\nEND:VCARD\r\n", 2,
                    "a parameter's quotes are not closed"},
        BrokenInput{"version", "BEGIN:VCARD\r\nVERSION:5.0\r\nEND:VCARD\r\n", 2,
                    "vCard version \"5.0\" is not one of 2.1, 3.0 and 4.0"}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace mirvane
