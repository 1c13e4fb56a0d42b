#include "exchange/card_patch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "exchange/card_reading.h"
#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

// Cards as phones and servers write them. The iPhone's comes with bare LF,
// as an XML reader hands it over.
const std::map<std::string, std::string> kShapes = {
    {"iphone",
     "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\n"
     "N:Petrov;Ivan;;;\nFN:Ivan Petrov\n"
     "item1.TEL;type=pref:+7 916 111\nitem1.X-ABLabel:_$!<Mobile>!$_\n"
     "TEL;type=HOME;type=VOICE:+7 495 111\n"
     "item2.TEL:+7 495 222\nitem2.X-ABLabel:_$!<HomeFAX>!$_\n"
     "item3.EMAIL;type=INTERNET:ivan@icloud.com\nitem3.X-ABLabel:_$!<Other>!$_\n"
     "IMPP;X-SERVICE-TYPE=ICQ;type=pref:aim:123456\n"
     "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\n SkZJRg==\nUID:i-1\nEND:VCARD\n"},
    {"android21",
     "BEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=CF=E5=F2=F0=EE=E2;=C8=E2=E0=ED;;;\r\n"
     "FN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED =CF=E5=F2=F0=EE=E2\r\n"
     "TEL;CELL;PREF:+79161112233\r\nTEL;HOME:+74951112233\r\nTEL;FAX:+74950000001\r\n"
     "EMAIL;PREF;INTERNET:ivan@mail.ru\r\nX-ICQ:123456\r\nEND:VCARD\r\n"},
    {"vcard40",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Smirnova\r\nN:Smirnova;Anna;;;\r\n"
     "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+79167778899\r\nTEL;VALUE=uri:tel:+123\r\n"
     "TEL;VALUE=uri;TYPE=fax:tel:+74950000002\r\nEMAIL;PREF=1:anna@example.org\r\n"
     "IMPP;PREF=1:icq:555\r\nEND:VCARD\r\n"},
    // Radicale made the quoted-printable Windows-1251 text UTF-8 and kept the label.
    {"stalecharset",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=windows-1251:Анна Иванова\r\n"
     "N;CHARSET=windows-1251:Иванова;Анна;;;\r\nTEL;CELL:+79160000001\r\nUID:r-1\r\nEND:VCARD\r\n"},
    // 2.1 all the same, whose values have no escapes: the blank after the
    // version is no part of it.
    {"blank21", "BEGIN:VCARD\r\nVERSION:2.1 \r\nFN:Ivan\r\nEMAIL:ivan@mail.ru\r\nEND:VCARD\r\n"},
    {"davical",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Oleg Smirnov\r\nN:Smirnov;Oleg;;;\r\n"
     "ITEM1.TEL:+7 912 111\r\nITEM1.X-ABLABEL:_$!<Mobile>!$_\r\nTEL;TYPE=HOME:tel:222\r\n"
     "EMAIL;TYPE=INTERNET:oleg@x.org\r\nREV:20240101T000000Z\r\nUID:d-1\r\nEND:VCARD\r\n"},
};

struct Patch {
  const char* what;
  const char* shape;
  Field field;
  const char* value;
  const char* from;  // the lines the patch replaces or removes, "END:VCARD" to add
  const char* to;
};

const Patch kPatches[] = {
    {"iphone name", "iphone", Field::Name, "Ivan Sidorov", "N:Petrov;Ivan;;;\nFN:Ivan Petrov\n",
     "N:Sidorov;Ivan;;;\r\nFN:Ivan Sidorov\r\n"},
    {"iphone mobile keeps its group", "iphone", Field::Mobile, "+7 916 999",
     "item1.TEL;type=pref:+7 916 111\n", "item1.TEL;type=pref:+7 916 999\r\n"},
    {"iphone home", "iphone", Field::Tel, "+7 495 999", "TEL;type=HOME;type=VOICE:+7 495 111\n",
     "TEL;type=HOME;type=VOICE:+7 495 999\r\n"},
    {"iphone e-mail emptied takes its label", "iphone", Field::E_mail, "",
     "item3.EMAIL;type=INTERNET:ivan@icloud.com\nitem3.X-ABLabel:_$!<Other>!$_\n", ""},
    {"iphone messenger keeps its scheme", "iphone", Field::QQ, "654321",
     "IMPP;X-SERVICE-TYPE=ICQ;type=pref:aim:123456\n",
     "IMPP;X-SERVICE-TYPE=ICQ;type=pref:aim:654321\r\n"},
    {"iphone fax", "iphone", Field::Fax, "+7 495 333", "item2.TEL:+7 495 222\n",
     "item2.TEL:+7 495 333\r\n"},

    {"android21 name", "android21", Field::Name, "Иван Петров-В",
     "N;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=CF=E5=F2=F0=EE=E2;=C8=E2=E0=ED;;;\r\n"
     "FN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED =CF=E5=F2=F0=EE=E2\r\n",
     "N;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=CF=E5=F2=F0=EE=E2-=C2;=C8=\r\n"
     "=E2=E0=ED;;;\r\n"
     "FN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED=20=CF=E5=F2=\r\n"
     "=F0=EE=E2-=C2\r\n"},
    {"android21 mobile keeps PREF", "android21", Field::Mobile, "+79169999999",
     "TEL;CELL;PREF:+79161112233\r\n", "TEL;CELL;PREF:+79169999999\r\n"},
    {"android21 home", "android21", Field::Tel, "", "TEL;HOME:+74951112233\r\n", ""},
    {"android21 e-mail", "android21", Field::E_mail, "i@ya.ru",
     "EMAIL;PREF;INTERNET:ivan@mail.ru\r\n", "EMAIL;PREF;INTERNET:i@ya.ru\r\n"},
    {"android21 messenger", "android21", Field::QQ, "777", "X-ICQ:123456\r\n", "X-ICQ:777\r\n"},
    {"android21 backslash is hex-escaped", "android21", Field::E_mail, "i\\x@ya.ru",
     "EMAIL;PREF;INTERNET:ivan@mail.ru\r\n",
     "EMAIL;PREF;INTERNET;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:i=5Cx@ya.ru\r\n"},
    {"android21 fax", "android21", Field::Fax, "+7 495", "TEL;FAX:+74950000001\r\n",
     "TEL;FAX:+7 495\r\n"},
    {"blank21 backslash stands as it is", "blank21", Field::E_mail, "i\\r@ya.ru",
     "EMAIL:ivan@mail.ru\r\n", "EMAIL;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:i=5Cr@ya.ru\r\n"},

    {"vcard40 name one word", "vcard40", Field::Name, "Anna",
     "FN:Anna Smirnova\r\nN:Smirnova;Anna;;;\r\n", "FN:Anna\r\nN:;Anna;;;\r\n"},
    {"vcard40 mobile stays a URI", "vcard40", Field::Mobile, "+79160000061",
     "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+79167778899\r\n",
     "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+79160000061\r\n"},
    {"vcard40 untyped number stays one line", "vcard40", Field::Tel, "+456",
     "TEL;VALUE=uri:tel:+123\r\n", "TEL;VALUE=uri:tel:+456\r\n"},
    {"vcard40 e-mail", "vcard40", Field::E_mail, "a,b@x.org", "EMAIL;PREF=1:anna@example.org\r\n",
     "EMAIL;PREF=1:a\\,b@x.org\r\n"},
    {"vcard40 messenger", "vcard40", Field::QQ, "", "IMPP;PREF=1:icq:555\r\n", ""},
    {"vcard40 fax", "vcard40", Field::Fax, "+7 495", "TEL;VALUE=uri;TYPE=fax:tel:+74950000002\r\n",
     "TEL;VALUE=uri;TYPE=fax:tel:+7 495\r\n"},

    {"stalecharset name", "stalecharset", Field::Name, "Анна Петрова",
     "FN;CHARSET=windows-1251:Анна Иванова\r\nN;CHARSET=windows-1251:Иванова;Анна;;;\r\n",
     "FN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=C0=ED=ED=E0=20=CF=E5=F2=\r\n"
     "=F0=EE=E2=E0\r\n"
     "N;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=CF=E5=F2=F0=EE=E2=E0;=C0=\r\n"
     "=ED=ED=E0;;;\r\n"},
    {"stalecharset mobile", "stalecharset", Field::Mobile, "+7 916", "TEL;CELL:+79160000001\r\n",
     "TEL;CELL:+7 916\r\n"},
    {"stalecharset home is added", "stalecharset", Field::Tel, "495", "END:VCARD\r\n",
     "TEL;HOME:495\r\nEND:VCARD\r\n"},
    {"stalecharset e-mail is added", "stalecharset", Field::E_mail, "a@b.ru", "END:VCARD\r\n",
     "EMAIL:a@b.ru\r\nEND:VCARD\r\n"},
    {"stalecharset messenger is added", "stalecharset", Field::QQ, "12", "END:VCARD\r\n",
     "X-ICQ:12\r\nEND:VCARD\r\n"},
    {"stalecharset fax is added", "stalecharset", Field::Fax, "3", "END:VCARD\r\n",
     "TEL;FAX:3\r\nEND:VCARD\r\n"},

    {"davical name", "davical", Field::Name, "Олег Смирнов",
     "FN:Oleg Smirnov\r\nN:Smirnov;Oleg;;;\r\n", "FN:Олег Смирнов\r\nN:Смирнов;Олег;;;\r\n"},
    {"davical mobile emptied takes its label", "davical", Field::Mobile, "",
     "ITEM1.TEL:+7 912 111\r\nITEM1.X-ABLABEL:_$!<Mobile>!$_\r\n", ""},
    {"davical home keeps tel", "davical", Field::Tel, "333", "TEL;TYPE=HOME:tel:222\r\n",
     "TEL;TYPE=HOME:tel:333\r\n"},
    {"davical e-mail", "davical", Field::E_mail, "o@y.org", "EMAIL;TYPE=INTERNET:oleg@x.org\r\n",
     "EMAIL;TYPE=INTERNET:o@y.org\r\n"},
    {"davical messenger is added", "davical", Field::QQ, "9", "END:VCARD\r\n",
     "IMPP:icq:9\r\nEND:VCARD\r\n"},
    {"davical fax is added", "davical", Field::Fax, "8", "END:VCARD\r\n",
     "TEL;TYPE=fax:8\r\nEND:VCARD\r\n"},
};

class CardPatch : public ::testing::TestWithParam<Patch> {};

// With MIRVANE_PATCHED_CARDS naming a folder, each patched card and the
// values it must show go there, for patched_cards_test.py to read with a
// reader we did not write.
void keepForOtherReaders(const std::string& card, const FieldTexts& values) {
  const char* folder = std::getenv("MIRVANE_PATCHED_CARDS");
  if (!folder) return;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string name = std::string(folder) + "/" + test.substr(test.rfind('/') + 1);
  std::ofstream(name + ".vcf", std::ios::binary) << card;
  std::ofstream fields(name + ".fields", std::ios::binary);
  for (Field f : kFields) fields << values[f] << "\n";
}

// The card reads back as the values given, with every other line byte
// for byte as it was and every line ending in CR LF.
TEST_P(CardPatch, WritesTheFieldInTheCardsOwnWords) {
  const Patch& p = GetParam();
  const std::string& card = kShapes.at(p.shape);
  std::optional<CardReading> reading = readCard(card);
  ASSERT_TRUE(reading);
  FieldTexts values = reading->fields;
  values[p.field] = p.value;
  std::string expected = card;
  const std::size_t at = expected.find(p.from);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, std::string(p.from).size(), p.to);
  std::string patched = patchCard(card, *reading, values, {p.field});
  EXPECT_EQ(patched, withCrLf(expected));
  EXPECT_EQ(cardFields(patched), values);
  keepForOtherReaders(patched, values);
  for (std::size_t lf = patched.find('\n'); lf != std::string::npos; lf = patched.find('\n', lf + 1))
    ASSERT_EQ(patched[lf - 1], '\r');
}

INSTANTIATE_TEST_SUITE_P(Sync, CardPatch, ::testing::ValuesIn(kPatches), CaseName());

// Where a field with no line of its own goes: before the end of the card
// that was read, as the reader found it.
struct Ending {
  const char* what;
  const char* card;
  const char* patched;  // with an e-mail added
};

const Ending kEndings[] = {
    {"its END", "BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\r\nFN:Anna\r\nEMAIL:a@b.ru\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n"},
    {"a blank after the colon begins no card",
     "BEGIN:VCARD\r\nFN:Anna\r\nBEGIN: VCARD\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\r\nFN:Anna\r\nBEGIN: VCARD\r\nEMAIL:a@b.ru\r\nEND:VCARD\r\n"},
    {"cut short by the next card",
     "BEGIN:VCARD\r\nFN:Anna\r\nBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\r\nFN:Anna\r\nEMAIL:a@b.ru\r\nBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n"},
    {"its END joined to the next card",
     "BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARDBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD",
     "BEGIN:VCARD\r\nFN:Anna\r\nEMAIL:a@b.ru\r\nEND:VCARDBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n"},
    {"cut short by a card joined to the END of the card AGENT holds",
     "BEGIN:VCARD\r\nFN:Anna\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Boss\r\n"
     "END:VCARDBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\r\nFN:Anna\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Boss\r\n"
     "END:VCARD\r\nEMAIL:a@b.ru\r\nBEGIN:VCARD\r\nFN:Oleg\r\nEND:VCARD\r\n"},
    {"cut short inside the card AGENT holds",
     "BEGIN:VCARD\r\nFN:Anna\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Boss\r\n",
     "BEGIN:VCARD\r\nFN:Anna\r\nAGENT:\r\nEMAIL:a@b.ru\r\nBEGIN:VCARD\r\nFN:Boss\r\n"},
    {"cut short by the end of the text", "BEGIN:VCARD\r\nFN:Anna",
     "BEGIN:VCARD\r\nFN:Anna\r\nEMAIL:a@b.ru\r\n"},
    {"cut short after a soft line break",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Anna\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n",
     "BEGIN:VCARD\r\nEMAIL:a@b.ru\r\n"
     "VERSION:2.1\r\nFN:Anna\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n"},
};

class CardEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(CardEnding, TakesTheAddedLinesBeforeIt) {
  const Ending& e = GetParam();
  std::optional<CardReading> reading = readCard(e.card);
  ASSERT_TRUE(reading);
  FieldTexts values = reading->fields;
  values[Field::E_mail] = "a@b.ru";
  const std::string patched = patchCard(e.card, *reading, values, {Field::E_mail});
  EXPECT_EQ(patched, e.patched);
  EXPECT_EQ(cardFields(patched), values);
}

INSTANTIATE_TEST_SUITE_P(Sync, CardEnding, ::testing::ValuesIn(kEndings), CaseName());

TEST(CardPatch, NothingChangedKeepsEveryByteButTheLineEnds) {
  for (const auto& [shape, card] : kShapes)
    EXPECT_EQ(patchCard(card, {}, {}), withCrLf(card)) << shape;
}

// The label lies: the value is UTF-8, which the label's code page would
// read as "РђРЅРЅР°".
TEST(CardPatch, AStaleCharsetLabelIsPassedOver) {
  EXPECT_EQ((*cardFields(kShapes.at("stalecharset")))[Field::Name], "Анна Иванова");
}

TEST(CardPatch, ANewCardIsVCard3WithItsUid) {
  std::string card = newCard(contact("Анна", "111"), "u-1");
  EXPECT_EQ(card.substr(0, 37), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nFN");
  EXPECT_EQ(cardUid(card), "u-1");
  EXPECT_EQ(cardFields(card), contact("Анна", "111"));
}

}  // namespace
}  // namespace mirvane::sync::test
