/*
 * Tests readVCards on whole texts: which property fills each of the six fields, unfolding,
 * unescaping, quoted-printable and charsets. Also covered: which of several values is kept, the
 * warnings with their line numbers, and how broken or odd cards are skipped while reading goes on.
 * Small helpers build CRLF cards, read a text that must give exactly one record, and render
 * warnings as "LINE TEXT" so one comparison shows them all. The parameterised suites hold exports
 * in real shapes, damaged files and encodings. Their what strings become test names through
 * caseName.
 */
#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include "tests/exchange/broken_input.h"
#include "tests/exchange/sample_books.h"
#include "tests/exchange/reading.h"

namespace mirvane {
namespace {

// The version defaults to 3.0. The body must end each of its own lines with CRLF, since it is
// inserted as is.
std::string card(const std::string& body, const std::string& version = "3.0") {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// A file of the given lines, each ended with CRLF.
std::string fileOf(const std::vector<std::string>& lines) {
  std::string text;
  // The last line also gets its CRLF, so every built file ends with a line break.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Warnings as "LINE TEXT", for one comparison that shows them all.
std::vector<std::string> shown(const std::vector<Warning>& warnings) {
  std::vector<std::string> texts;
  // Puts the warning's line first, as the expected strings in the tables are written.
  for (const Warning& w : warnings) texts.push_back(std::to_string(w.line) + " " + w.text);
  return texts;
}

// Expects exactly one record. When there is none it returns empty FieldTexts, so the caller's
// comparison fails instead of indexing an empty vector.
FieldTexts only(const std::string& text) {
  ReadResult read = readVCards(text);
  EXPECT_EQ(read.records.size(), 1u);
  return read.records.empty() ? FieldTexts{} : read.records[0].fields;
}

TEST(VCardReader, ReadsEachFieldFromItsProperty) {
  // Field order as these tests use it: name, mobile, home, e-mail, ICQ, fax. TYPE values match in
  // any case and may be comma lists. A group prefix such as "item1." is passed over. IMPP loses
  // its "ICQ:" scheme and "%20" becomes a space. ORG fills no field.
  EXPECT_EQ(only(card("FN:Anna\r\nTEL;TYPE=CELL,VOICE:+7 900\r\nTEL;TYPE=home:495\r\n"
                      "EMAIL;TYPE=INTERNET:a@x.ru\r\nIMPP:ICQ:123%20456\r\n"
                      "item1.TEL;type=FAX:812\r\nORG:Ignored\r\n")),
            (FieldTexts{"Anna", "+7 900", "495", "a@x.ru", "123 456", "812"}));
}

TEST(VCardReader, ReadsTheOlderMessengerPropertyAndVersion4Forms) {
  // X-ICQ fills the ICQ field. In 4.0 the TYPE list may be quoted, and a tel: address gives its
  // number without the scheme.
  EXPECT_EQ(
      only(card("FN:A\r\nX-ICQ:777\r\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+1-555\r\n", "4.0")),
      (FieldTexts{"A", "+1-555", "", "", "777", ""}));
}

// Without VALUE=uri too, as iPhones write it; cut to fit, "tel:" would
// leave a wrong number.
TEST(VCardReader, ATelAddressIsItsNumber) {
  // In " TEL:tel:1" the leading blank and both scheme prefixes, in either case, are removed,
  // leaving "1" in the home field.
  EXPECT_EQ(only(card("FN:A\r\nTEL;TYPE=cell:tel:+79001234567\r\nTEL;TYPE=home: TEL:tel:1\r\n")),
            (FieldTexts{"A", "+79001234567", "1", "", "", ""}));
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
  // There is no FN, so the name comes from N, given name first. A "=" at a line's end joins the
  // quoted-printable value to the next line. The bare 2.1 QUOTED-PRINTABLE parameter and the named
  // charsets (WINDOWS-1251, ISO-8859-1 for byte 0xE9) are converted to UTF-8.
  EXPECT_EQ(only(card(body, "2.1")), (FieldTexts{"Пётр Петров", "1", "Дом", "café@x", "", ""}));
}

TEST(VCardReader, Version21HasEscapesOnlyInN) {
  // In 2.1, FN and TEL keep their backslashes as written. Only N's components unescape "\;" and
  // "\,", and "\x" stays as it is.
  EXPECT_EQ(only(card("FN:A\\, b\\n\r\nTEL;CELL:1\\;2\r\n", "2.1")),
            (FieldTexts{"A\\, b\\n", "1\\;2", "", "", "", ""}));
  EXPECT_EQ(only(card("N:Li\\;u\\,\\x;Ann;;;\r\n", "2.1"))[0], "Ann Li;u,\\x");
}

TEST(VCardReader, SeveralValuesKeepThePreferredOrFirstAndWarn) {
  ReadResult read =
      readVCards(card("FN:Anna\r\nTEL;TYPE=cell:1\r\nTEL;TYPE=cell,pref:2\r\nTEL;TYPE=cell:2\r\n"
                      "EMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL;PREF=5:c@x\r\nEMAIL;PREF=3:d@x\r\n"));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fields[1], "2");
  EXPECT_EQ(read.records[0].fields[3], "d@x");
  EXPECT_EQ(shown(read.warnings),
            (std::vector<std::string>{
                "4 contact \"Anna\": Mobile: kept \"2\", dropped \"1\"",
                "7 contact \"Anna\": E_mail: kept \"d@x\", dropped \"a@x\"",
                "8 contact \"Anna\": E_mail: kept \"d@x\", dropped \"b@x\"",
                "9 contact \"Anna\": E_mail: kept \"d@x\", dropped \"c@x\""}));
}

TEST(VCardReader, NameComesFromNWhenFNIsMissingOrBlank) {
  // N's parts are family;given;additional;prefix;suffix. The name is given, additional, family,
  // and prefix and suffix are left out. A blank FN falls back to N; a non-blank FN wins over N.
  EXPECT_EQ(only(card("N:Ivanov;Ivan;Ivanovich;Dr.;Jr.\r\n"))[0], "Ivan Ivanovich Ivanov");
  EXPECT_EQ(only(card("FN: \r\nN:Ivanov;Ivan;;;\r\n"))[0], "Ivan Ivanov");
  EXPECT_EQ(only(card("FN:Shown\r\nN:Other;;;;\r\n"))[0], "Shown");
}

TEST(VCardReader, EmptyInputHasNoCards) {
  // Blank lines alone give no records and are not refused, unlike lines that hold no card.
  EXPECT_TRUE(readVCards("").records.empty());
  EXPECT_TRUE(readVCards("\r\n\r\n").records.empty());
}

// Only text that holds no card at all is refused.
class BrokenVCard : public ::testing::TestWithParam<BrokenInput> {};

TEST_P(BrokenVCard, IsRefusedWithItsLine) {
  // Each case pairs a text with the line and message of the refusal. In "end without begin" the
  // reported line is 2, past the blank first line.
  expectRefused([](std::string_view text) { return readVCards(text); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenVCard,
    ::testing::Values(
        BrokenInput{"not a vCard", "Name,Mobile\r\n", 1, "expected BEGIN:VCARD"},
        BrokenInput{"end without begin", "\r\nEND:VCARD\r\n", 2, "expected BEGIN:VCARD"},
        BrokenInput{"lines and no card", "ENCODING:UTF-8\r\nFN:Anna\r\n", 1,
                    "expected BEGIN:VCARD"}),
    [](const auto& info) { return caseName(info.param.what); });

// Cards in the shapes that phones and services export (content made up):
// what arrives in each field, which numbers wait for a field, and what
// is said.
struct ExportedCard {
  std::string what;
  std::vector<std::string> lines;
  FieldTexts fields;
  std::vector<std::string> otherNumbers;  // "LINE TEXT [LABEL]"
  std::vector<std::string> warnings;      // "LINE TEXT"
};

class Exporter : public ::testing::TestWithParam<ExportedCard> {};

TEST_P(Exporter, CardArrivesAsTheUserExpects) {
  // The lines are joined with CRLF and read with the default Detect encoding.
  ReadResult read = readVCards(fileOf(GetParam().lines));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fields, GetParam().fields);
  std::vector<std::string> others;
  // Numbers that fill no field are rendered as "LINE TEXT [LABEL]" to match the expected table.
  for (const OtherNumber& n : read.records[0].otherNumbers)
    others.push_back(std::to_string(n.line) + " " + n.text + " [" + n.label + "]");
  EXPECT_EQ(others, GetParam().otherNumbers);
  EXPECT_EQ(shown(read.warnings), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Exporter,
    ::testing::Values(
        ExportedCard{
            "Android 2.1",
            {"BEGIN:VCARD", "VERSION:2.1",
             "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=A1=D0=BC=D0=B8=D1=80=D0=BD=D0=BE=D0=B2;"
             "=D0=9E=D0=BB=D0=B5=D0=B3;;;",
             // A soft line break inside a character, as Android writes them.
             "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9E=D0=BB=D0=B5=D0=B3=20"
             "=D0=A1=D0=BC=D0=",
             "=B8=D1=80=D0=BD=D0=BE=D0=B2",
             "TEL;CELL:+79160003344", "TEL;CELL;PREF:+79160001122", "TEL;WORK:+74950001122",
             "TEL;VOICE:+74950003344", "TEL;X-Dacha:84960001122", "EMAIL;HOME:oleg@example.ru",
             "X-ICQ:123456789",
             // A photo folded as Android folds it, ended by a blank line.
             "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQEASABIAAD", "  2wBDAAMCAgMCAgMD", "",
             "END:VCARD"},
            {"Олег Смирнов", "+79160001122", "", "oleg@example.ru", "123456789", ""},
            {"8 +74950001122 [work]", "9 +74950003344 [voice]", "10 84960001122 [Dacha]"},
            {"6 contact \"Олег Смирнов\": Mobile: kept \"+79160001122\", "
             "dropped \"+79160003344\""}},
        ExportedCard{
            "Samsung 2.1 with a label of the user's own",
            {"BEGIN:VCARD", "VERSION:2.1",
             "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=D0=94=D0=B0=D1=88=D0=B0;;;",
             "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=94=D0=B0=D1=88=D0=B0",
             "TEL;X-CUSTOM(CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE,=D0=94=D0=B0=D1=87=D0=B0):"
             "+7 496 000-11-22",
             "TEL;HOME;FAX:+74950005566", "TEL;HOME:+74950007788", "END:VCARD"},
            {"Даша", "", "+74950007788", "", "", "+74950005566"},
            {"5 +7 496 000-11-22 [Дача]"},
            {}},
        ExportedCard{
            "iPhone 3.0 with grouped labels",
            {"BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 17.0//EN",
             "N:Петрова;Анна;;;", "FN:Анна Петрова",
             "TEL;type=CELL;type=VOICE:+7 (916) 111-22-33",
             "item1.TEL;type=pref:+7 (916) 123-45-67", "item1.X-ABLabel:_$!<Other>!$_",
             "TEL;type=WORK;type=VOICE:+7 (495) 000-00-01", "item2.TEL:8 800 000 00 00",
             "item2.X-ABLabel:Дача", "item3.EMAIL;type=INTERNET;type=pref:anna@example.com",
             "item3.X-ABLabel:_$!<Other>!$_", "END:VCARD"},
            {"Анна Петрова", "+7 (916) 111-22-33", "", "anna@example.com", "", ""},
            {"7 +7 (916) 123-45-67 [other]", "9 +7 (495) 000-00-01 [work]",
             "10 8 800 000 00 00 [Дача]"},
            {}},
        ExportedCard{
            "Google 3.0",
            {"BEGIN:VCARD", "VERSION:3.0", "FN:Ivan Sidorov", "N:Sidorov;Ivan;;;",
             "EMAIL;TYPE=INTERNET;TYPE=HOME:ivan@example.com",
             "EMAIL;TYPE=INTERNET;TYPE=WORK:sidorov@example.org", "TEL;TYPE=CELL:+7 916 000-11-22",
             "TEL;TYPE=MAIN:+7 495 000-11-22", "TEL:+7 812 000-11-22", "CATEGORIES:myContacts",
             "END:VCARD"},
            {"Ivan Sidorov", "+7 916 000-11-22", "", "ivan@example.com", "", ""},
            {"8 +7 495 000-11-22 [main]", "9 +7 812 000-11-22 []"},
            {"6 contact \"Ivan Sidorov\": E_mail: kept \"ivan@example.com\", dropped "
             "\"sidorov@example.org\""}},
        ExportedCard{
            "iPhone with its messenger named apart from the address",
            {"BEGIN:VCARD", "VERSION:3.0", "N:Петрова;Анна;;;", "FN:Анна Петрова",
             "TEL;type=CELL:tel:+79001234567", "IMPP;X-SERVICE-TYPE=ICQ;type=pref:aim:123456789",
             "IMPP;X-SERVICE-TYPE=Skype:skype:anna.p", "END:VCARD"},
            {"Анна Петрова", "+79001234567", "", "", "123456789", ""},
            {},
            {"7 contact \"Анна Петрова\": IMPP \"skype:anna.p\" is not ICQ; dropped"}},
        ExportedCard{
            "Android 2.1 with its name in base64",
            {"BEGIN:VCARD", "VERSION:2.1", "N;CHARSET=UTF-8;ENCODING=BASE64:0J/QtdGC0YDQvtCy",
             "  O9Cf0LDQstC10Ls7Ozs=", "", "TEL;CELL:+79001234567", "END:VCARD"},
            {"Павел Петров", "+79001234567", "", "", "", ""},
            {},
            {}},
        ExportedCard{
            "4.0 with its name's parts in English and in Russian",
            {"BEGIN:VCARD", "VERSION:4.0", "N;ALTID=1;LANGUAGE=en:Ivanova;Anna;;;",
             "N;ALTID=1;LANGUAGE=ru-RU:Иванова;Анна;;;", "END:VCARD"},
            {"Анна Иванова", "", "", "", "", ""},
            {},
            {}},
        ExportedCard{
            "4.0 with its name in two languages, neither Russian",
            {"BEGIN:VCARD", "VERSION:4.0", "FN;ALTID=1;LANGUAGE=de:Anna Iwanowa",
             "FN;ALTID=1;LANGUAGE=en:Anna Ivanova", "END:VCARD"},
            {"Anna Iwanowa", "", "", "", "", ""},
            {},
            {}},
        ExportedCard{
            "4.0 with numbers as addresses and a blank FN",
            {"BEGIN:VCARD", "VERSION:4.0", "FN:", "N:Ковалёв;Пётр;;;",
             "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+7-916-000-11-22",
             "TEL;VALUE=uri;TYPE=work:tel:+7-495-000-11-22", "IMPP:xmpp:p@example.org",
             "END:VCARD"},
            {"Пётр Ковалёв", "+7-916-000-11-22", "", "", "", ""},
            {"6 +7-495-000-11-22 [work]"},
            {"7 contact \"Пётр Ковалёв\": IMPP \"xmpp:p@example.org\" is not ICQ; dropped"}}),
    [](const auto& info) { return caseName(info.param.what); });

// A damaged card keeps what can be read of it, a card of an unknown
// version is left out, and the cards around them are read.
struct SkippedCard {
  std::string what;
  std::vector<std::string> lines;
  std::vector<std::string> names;     // of the cards read
  std::vector<std::string> warnings;  // "LINE TEXT"
};

class DamagedCard : public ::testing::TestWithParam<SkippedCard> {};

TEST_P(DamagedCard, KeepsWhatCanBeReadAndReadingGoesOn) {
  // The first field of each record read is its name, so the list shows which cards survived and in
  // what order.
  ReadResult read = readVCards(fileOf(GetParam().lines));
  std::vector<std::string> names;
  for (const Record& r : read.records) names.push_back(r.fields[0]);
  EXPECT_EQ(names, GetParam().names);
  EXPECT_EQ(shown(read.warnings), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCard,
    ::testing::Values(
        SkippedCard{"a photo whose base64 lost its indentation",
                    {"BEGIN:VCARD", "FN:Anna", "END:VCARD", "BEGIN:VCARD", "FN:Boris",
                     "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD", "2wBDAAMCAgMCAgMD",
                     "AwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUV", "TEL;CELL:1",
                     "END:VCARD", "BEGIN:VCARD", "FN:Vera", "END:VCARD"},
                    {"Anna", "Boris", "Vera"},
                    {"7 contact \"Boris\": lines 7-8 cannot be read (no ':' between a "
                     "property's name and value); skipped"}},
        SkippedCard{"no END before the next card",
                    {"BEGIN:VCARD", "FN:Anna", "BEGIN:VCARD", "FN:Boris", "END:VCARD"},
                    {"Anna", "Boris"},
                    {"3 contact \"Anna\": no END:VCARD before the BEGIN:VCARD of line 3"}},
        SkippedCard{"no END at the end of the file",
                    {"BEGIN:VCARD", "FN:Anna", "END:VCARD", "BEGIN:VCARD", "FN:Boris"},
                    {"Anna", "Boris"},
                    {"4 contact \"Boris\": no END:VCARD before the end of the file"}},
        SkippedCard{"an unknown version",
                    {"BEGIN:VCARD", "VERSION:5.0", "FN:Anna", "END:VCARD", "BEGIN:VCARD",
                     "FN:Boris", "END:VCARD"},
                    {"Anna", "Boris"},
                    {"2 contact \"Anna\": line 2 cannot be read (vCard version \"5.0\" is not one "
                     "of 2.1, 3.0 and 4.0); skipped"}},
        SkippedCard{"an open quote",
                    {"BEGIN:VCARD", "FN:Anna", "TEL;TYPE=\"cell:1", "END:VCARD", "BEGIN:VCARD",
                     "FN:Boris", "END:VCARD"},
                    {"Anna", "Boris"},
                    {"3 contact \"Anna\": line 3 cannot be read (a parameter's quotes are not "
                     "closed); skipped"}},
        SkippedCard{"text between cards",
                    {"BEGIN:VCARD", "FN:Anna", "END:VCARD", "VERSION:3.0", "FN:Lost", "END:VCARD",
                     "BEGIN:VCARD", "FN:Boris", "END:VCARD"},
                    {"Anna", "Boris"},
                    {"4 text outside a card; passed over"}},
        SkippedCard{"an exporter's line before the first card",
                    {"ENCODING:UTF-8", "", "X-EXPORTED-BY:phone", "BEGIN:VCARD", "FN:Anna",
                     "END:VCARD"},
                    {"Anna"},
                    {"1 lines 1-3 before the first BEGIN:VCARD; skipped"}},
        SkippedCard{"a 3.0 AGENT with its card inline",
                    {"BEGIN:VCARD", "VERSION:3.0", "FN:Boss",
                     "AGENT:BEGIN:VCARD\\nFN:Assistant\\nTEL:2\\nEND:VCARD\\n",
                     "TEL;TYPE=cell:1", "END:VCARD"},
                    {"Boss"},
                    {"4 contact \"Boss\": AGENT holds a card of its own; left out"}}),
    [](const auto& info) { return caseName(info.param.what); });

// A value with no CHARSET is read as the file's encoding; a CHARSET the
// card names is honoured.
struct EncodedCard {
  std::string what;
  std::string text;
  TextEncoding encoding;
  std::vector<std::string> names;
  std::vector<std::string> warnings;
};

class Encoding : public ::testing::TestWithParam<EncodedCard> {};

TEST_P(Encoding, ValuesBecomeUtf8) {
  // The encoding is passed as the test asks, not detected, so the cases cover both.
  ReadResult read = readVCards(GetParam().text, GetParam().encoding);
  std::vector<std::string> names;
  for (const Record& r : read.records) names.push_back(r.fields[0]);
  EXPECT_EQ(names, GetParam().names);
  EXPECT_EQ(shown(read.warnings), GetParam().warnings);
}

std::string twoCp1251Cards() {
  return card("FN:" + cp1251("Пётр") + "\r\nTEL;CELL:1\r\n") +
         card("N:" + cp1251("Юлия") + ";;;;\r\n");
}

// With Detect, the first non-UTF-8 line gets one warning and the whole file is read as
// Windows-1251. Asking for Windows-1251 gives the same names with no warning. A CHARSET named on a
// property wins over the encoding asked for. A Windows-1251 label on text that is valid UTF-8 is
// passed over when detecting.
INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    ::testing::Values(
        EncodedCard{"not UTF-8 is read as Windows-1251, said once", twoCp1251Cards(),
                    TextEncoding::Detect, {"Пётр", "Юлия"},
                    {"3 not UTF-8; read as Windows-1251"}},
        EncodedCard{"Windows-1251 asked for", twoCp1251Cards(), TextEncoding::Windows1251,
                    {"Пётр", "Юлия"}, {}},
        EncodedCard{"a named charset wins over the one asked for",
                    card("FN;CHARSET=UTF-8:Пётр\r\n", "2.1") +
                        card("FN;CHARSET=WINDOWS-1251:" + cp1251("Юлия") + "\r\n", "2.1"),
                    TextEncoding::Windows1251, {"Пётр", "Юлия"}, {}},
        EncodedCard{"UTF-8 asked for", card("FN:Пётр\r\n"), TextEncoding::Utf8, {"Пётр"}, {}},
        // A server rewrote the card into UTF-8 and kept the old label.
        EncodedCard{"a stale label on UTF-8 text is passed over",
                    card("FN;CHARSET=windows-1251:Анна\r\n", "2.1"), TextEncoding::Detect,
                    {"Анна"}, {}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(VCardReader, TextThatIsNotUtf8IsRefusedWhenUtf8IsAskedFor) {
  expectRefused([](std::string_view text) { return readVCards(text, TextEncoding::Utf8); },
                {"", twoCp1251Cards(), 3, "not UTF-8 text"});
}

}  // namespace
}  // namespace mirvane
