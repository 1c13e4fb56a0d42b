#include "exchange/import.h"

#include <gtest/gtest.h>

#include "exchange/book_records.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/exchange/sample_books.h"

namespace mirvane {
namespace {

// Cards of four lines each, so card n (from 1) begins at line 4n - 3.
// A "Zoë" warns of a character the code page lacks.
std::string cards(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEND:VCARD\r\n";
  return text;
}

int lineOfCard(int n) { return 4 * n - 3; }

std::vector<std::string> names(int count) {
  std::vector<std::string> result;
  // The names N1, N2 and so on are all distinct, so by themselves they cause no repeat or
  // character warnings.
  for (int n = 1; n <= count; ++n) result.push_back("N" + std::to_string(n));
  return result;
}

TEST(ImportContacts, TheFirstHundredAreKeptAndAllAreCounted) {
  // All 120 cards are counted in found, but only 100 are kept. NextNo is the next free slot, so
  // 101 means slots 1-100 are filled.
  Import read = importContacts(cards(names(120)), ContactFormat::VCard);
  EXPECT_EQ(read.found, 120);
  EXPECT_EQ(read.book.NextNo, 101);
  // Slot 100 holds the hundredth card. Field 0 is the name.
  EXPECT_EQ(textAt(read.book, 100, 0), "N100");
}

TEST(ImportContacts, TheFirstHundredAreCountedByNameAndWarnOnlyOfThemselves) {
  std::vector<std::string> list = names(110);
  list[4] = "Zoë A";    // kept, with a warning
  list[99] = "";        // no name: not counted, and the book takes one more
  list[100] = "Zoë B";  // the 100th named contact, kept
  list[101] = "";       // after the last kept one: no warning
  list[105] = "Zoë C";  // not kept: no warning
  list[106] = "N1";     // a repeat of a kept name, not kept itself
  Import read = importContacts(cards(list), ContactFormat::VCard);
  // Of the 110 cards, only the two without a name go uncounted, giving 108; the repeat and the
  // cards past the cap are still counted.
  EXPECT_EQ(read.found, 108);
  // The first 99 named cards plus "Zoë B" make the hundred kept contacts, so the unnamed card 100
  // costs no slot.
  EXPECT_EQ(read.book.NextNo, 101);
  std::vector<int> lines;
  for (const Warning& w : read.warnings) lines.push_back(w.line);
  // Expected warnings, in order: the character in card 5, the unnamed card 100, and the character
  // in card 101. Nothing comes from card 102 onward.
  EXPECT_EQ(lines, (std::vector<int>{lineOfCard(5), lineOfCard(100), lineOfCard(101)}));
}

TEST(ImportContacts, ReadersWarningsAfterTheLastKeptContactAreLeftOut) {
  // A second cell number is a reader's warning, at the line of its TEL.
  const std::string extra =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nTEL;TYPE=cell:1\r\nTEL;TYPE=cell:2\r\nEND:VCARD\r\n";
  // There are 102 cards in all. The first extra card and N1 to N99 are the hundred kept, so N100
  // and the trailing extra card are only counted.
  Import read = importContacts(extra + cards(names(100)) + extra, ContactFormat::VCard);
  EXPECT_EQ(read.found, 102);
  ASSERT_FALSE(read.warnings.empty());
  EXPECT_EQ(read.warnings.front().line, 5);
  for (const Warning& w : read.warnings) EXPECT_LT(w.line, 6 + lineOfCard(100)) << w.text;
}

// An iCloud export of a full book and its groups fills the book.
TEST(ImportContacts, GroupsAreNoContacts) {
  std::string text = cards(names(100));
  // Group cards are marked in two ways; both are tried.
  for (const char* kind : {"KIND:group", "X-ADDRESSBOOKSERVER-KIND:group"})
    text += std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Group\r\n") + kind + "\r\nEND:VCARD\r\n";
  Import read = importContacts(text, ContactFormat::VCard);
  // Neither group card is counted, and neither adds a warning such as one about the cap.
  EXPECT_EQ(read.found, 100);
  EXPECT_TRUE(read.warnings.empty());
}

TEST(ImportContacts, AFileOfNoContactIsRefused) {
  struct Empty {
    ContactFormat format;
    std::string text;
    int line;
    std::string message;
  };
  for (const Empty& e : {Empty{ContactFormat::VCard, "", 0, "holds no contacts"},
                         Empty{ContactFormat::VCard, "\r\n \r\n\t\n", 0, "holds no contacts"},
                         Empty{ContactFormat::Csv, "Name,Mobile\r\n\r\n", 0, "holds no contacts"},
                         Empty{ContactFormat::Csv, "", 0, "holds no contacts"}}) {
    try {
      importContacts(e.text, e.format);
      // ADD_FAILURE records the case and lets the loop go on to the remaining inputs.
      ADD_FAILURE() << "imported " << e.text;
    } catch (const FormatError& error) {
      EXPECT_EQ(error.line(), e.line);
      EXPECT_EQ(error.what(), e.message);
    }
  }
}

// Exports in the shapes that were misread or refused (content made up):
// what the book holds, and what is said.
struct Shape {
  std::string what;
  ContactFormat format;
  std::string text;
  std::vector<FieldTexts> contacts;
  std::vector<std::string> warnings;  // "LINE TEXT"
};

// Lets gtest print only the case's label when a parameter is shown, rather than its raw bytes.
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.what; }

std::string utf16BigEndian(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  // Writes the FE FF mark, then each unit's high byte before its low byte. The narrowing cast
  // keeps the low 8 bits.
  for (char16_t unit : text) bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
  return bytes;
}

std::string utf16LittleEndian(const std::u16string& text) {
  std::string bytes;
  // Writes no mark and puts the low byte first, to check that UTF-16 is detected without a mark.
  for (char16_t unit : text) bytes += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
  return bytes;
}

class ExportShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ExportShape, ArrivesAsTheUserExpects) {
  Import read = importContacts(GetParam().text, GetParam().format);
  std::vector<FieldTexts> contacts;
  // Reads every filled slot, so a contact that is missing or extra fails the comparison, as does a
  // wrong field.
  for (int slot = 1; slot < read.book.NextNo; ++slot)
    contacts.push_back(recordTexts(read.book, slot));
  EXPECT_EQ(contacts, GetParam().contacts);
  std::vector<std::string> warnings;
  // Warnings are compared in order, each as its line, a blank and its text.
  for (const Warning& w : read.warnings) warnings.push_back(std::to_string(w.line) + " " + w.text);
  EXPECT_EQ(warnings, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportShape,
    ::testing::Values(
        Shape{"stray blanks and every kind of line end",
              ContactFormat::VCard,
              "BEGIN:VCARD \rVERSION:3.0\nFN\t:Anna\r\nTEL;TYPE=cell:1\rEND:VCARD\t\r\n",
              {{"Anna", "1", "", "", "", ""}},
              {}},
        Shape{"Apple's labels",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nitem1.TEL:1\r\n"
              "item1.X-ABLabel:_$!<Main>!$_\r\nitem2.TEL:2\r\nitem2.X-ABLabel:_$!<Home>!$_\r\n"
              "item3.TEL:3\r\nitem3.X-ABLabel:_$!<WorkFAX>!$_\r\nitem4.TEL:4\r\n"
              "item4.X-ABLabel:_$!<Other>!$_\r\nEND:VCARD\r\n",
              {{"Anna", "1", "2", "", "", "3"}},
              {"4 contact \"Anna\": number \"1\" (main) stored as Mobile",
               "10 contact \"Anna\": number \"4\" (other) dropped: Mobile and Tel are taken"}},
        Shape{"UTF-16 vCard",
              ContactFormat::VCard,
              utf16BigEndian(u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна\r\nEND:VCARD\r\n"),
              {{"Анна", "", "", "", "", ""}},
              {}},
        Shape{"an Exchange path before the address",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEMAIL:/o=ExchangeLabs/cn=anna\r\n"
              "EMAIL:anna@example.com\r\nEND:VCARD\r\n",
              {{"Anna", "", "", "anna@example.com", "", ""}},
              {"4 contact \"Anna\": E_mail: kept \"anna@example.com\", dropped "
               "\"/o=ExchangeLabs/cn=anna\""}},
        Shape{"invisible marks",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\u200FАнна\u200E\r\n"
              "TEL;TYPE=cell:\u202A+7 916\u202C\u200B\r\nEND:VCARD\r\n",
              {{"Анна", "+7 916", "", "", "", ""}},
              {}},
        Shape{"cards without a name",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nN:;;;;\r\nORG:Romashka;Sales\r\nNICKNAME:Roma\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nNICKNAME:Roma\r\nEMAIL:r@x\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nEMAIL:r@x\r\nTEL;TYPE=cell:1\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nTEL;TYPE=work:2\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nNOTE:nothing else\r\nEND:VCARD\r\n",
              {{"Romashka", "", "", "", "", ""},
               {"Roma", "", "", "r@x", "", ""},
               {"r@x", "1", "", "r@x", "", ""},
               {"2", "2", "", "", "", ""}},
              {"1 contact \"Romashka\": no name; named by its organization",
               "6 contact \"Roma\": no name; named by its nickname",
               "10 contact \"r@x\": no name; named by its e-mail",
               "14 contact \"2\": no name; named by its number",
               "15 contact \"2\": number \"2\" (work) stored as Mobile",
               "17 contact 5 has no name, organization, nickname, e-mail or number; left out"}},
        Shape{"a name from its parts",
              ContactFormat::Csv,
              "First Name,Middle Name,Last Name\r\nAnna,M.,Li\r\n",
              {{"Anna M. Li", "", "", "", "", ""}},
              {}},
        Shape{"a short row",
              ContactFormat::Csv,
              "Name,Mobile,Tel\r\nAnna,1,2\r\nBob\r\n",
              {{"Anna", "1", "2", "", "", ""}, {"Bob", "", "", "", "", ""}},
              {}},
        Shape{"a photo that lost its indentation",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boris\r\nPHOTO;ENCODING=BASE64;JPEG:/9j/4AAQ\r\n"
              "2wBDAAMCAgMCAgMD\r\nAwMEAwMEBQgFBQQE\r\nTEL;CELL:1\r\nEND:VCARD\r\n",
              {{"Boris", "1", "", "", "", ""}},
              {"5 contact \"Boris\": lines 5-6 cannot be read (no ':' between a property's "
               "name and value); skipped"}},
        Shape{"two exports joined, the first without a final line break",
              ContactFormat::VCard,
              "\xEF\xBB\xBF"
              "BEGIN:VCARD\r\nFN:Anna\r\nTEL;TYPE=cell:1\r\nEND:VCARD"
              "\xEF\xBB\xBF"
              "BEGIN:VCARD\r\nFN:Bob\r\nTEL;TYPE=home:2\r\nEND:VCARD\r\n"
              "\xEF\xBB\xBF"
              "BEGIN:VCARD\r\nFN:Vera\r\nEND:VCARD\r\n",
              {{"Anna", "1", "", "", "", ""},
               {"Bob", "", "2", "", "", ""},
               {"Vera", "", "", "", "", ""}},
              {}},
        Shape{"an assistant's card held by AGENT",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
              "FN:Assistant\r\nTEL;CELL:2\r\nEND:VCARD\r\nTEL;CELL:1\r\nEND:VCARD\r\n",
              {{"Boss", "1", "", "", "", ""}},
              {"5 contact \"Boss\": AGENT holds a card of its own; left out"}},
        Shape{"groups and a card exported twice",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Family\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nUID:a1\r\nFN:Anna\r\nTEL;TYPE=cell:1\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Work\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nUID:a1\r\nFN:Anna\r\nTEL;TYPE=cell:1\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nUID:a1\r\nFN:Anna\r\nTEL;TYPE=cell:3\r\nEND:VCARD\r\n",
              {{"Anna", "1", "", "", "", ""}, {"Anna", "3", "", "", "", ""}},
              {"20 2 contacts are named \"Anna\"; the window's modify and delete act on each of "
               "them"}},
        Shape{
            "charsets that older phones name",
            ContactFormat::VCard,
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-R:\xF0\xA3\xD4\xD2\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-5;ENCODING=QUOTED-PRINTABLE:"
            "=CE=DB=D8=EF\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=X-MADE-UP:Vera\r\nEND:VCARD\r\n",
            {{"Пётр", "", "", "", "", ""},
             {"Юлия", "", "", "", "", ""},
             {"Vera", "", "", "", "", ""}},
            {"11 contact \"Vera\": FN: charset \"x-made-up\" is unknown; read as the file's text"}},
        Shape{"decomposed letters",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nFN:Е\u0308лкина И\u0306\r\nEND:VCARD\r\n",
              {{"Ёлкина Й", "", "", "", "", ""}},
              {}},
        Shape{"a mailto: link, QQ and a trunk zero",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nFN:Li\r\nEMAIL:mailto:li@example.com\r\nX-QQ:12345\r\n"
              "TEL;TYPE=cell:+44 (0)7700 900123\r\nEND:VCARD\r\n",
              {{"Li", "+447700900123", "", "li@example.com", "12345", ""}},
              {}},
        // Stripped once, such an address kept a scheme that the next read of
        // our own file took off.
        Shape{"a mailto: link twice or behind a direction mark",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nFN:Li\r\nEMAIL:MAILTO: mailto:li@example.com\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nFN:Bo\r\nEMAIL:\u200Emailto:bo@example.com\r\nEND:VCARD\r\n",
              {{"Li", "", "", "li@example.com", "", ""}, {"Bo", "", "", "bo@example.com", "", ""}},
              {}},
        Shape{"a soft break before text that starts as a card's end",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Li\r\nEMAIL;ENCODING=QUOTED-PRINTABLE:li=\r\n"
              "end:vcard@example.com\r\nEND:VCARD\r\n",
              {{"Li", "", "", "liend:vcard@example.com", "", ""}},
              {}},
        Shape{"a sheet headed with the window's field names, in the code page",
              ContactFormat::Csv,
              cp1251("Ф.И.О.;Мобильный;Домашний;E-mail;ICQ;Факс\r\n"
                     "Иванов Иван;+7 900;495;ivan@example.com;123;812\r\n"),
              {{"Иванов Иван", "+7 900", "495", "ivan@example.com", "123", "812"}},
              {"0 not UTF-8; read as Windows-1251"}},
        Shape{"a phone backup's header",
              ContactFormat::Csv,
              "Name,Phone Number,Email\r\nAnna,+7 900,anna@example.com\r\n",
              {{"Anna", "+7 900", "", "anna@example.com", "", ""}},
              {"2 contact \"Anna\": number \"+7 900\" (Phone Number) stored as Mobile"}},
        Shape{"LinkedIn's connections",
              ContactFormat::Csv,
              "First Name,Last Name,URL,Email Address,Company,Position,Connected On\r\n"
              "Bob,Li,https://www.linkedin.com/in/bob-li,bob@example.com,Romashka,Engineer,"
              "01 Mar 2024\r\n",
              {{"Bob Li", "", "", "bob@example.com", "", ""}},
              {}},
        Shape{"byte order marks before the header and at a row's start",
              ContactFormat::Csv,
              "\xEF\xBB\xBF\xEF\xBB\xBF"
              "First Name,Last Name\r\nАнна,Иванова\r\n\xEF\xBB\xBFБорис,Ли\r\n",
              {{"Анна Иванова", "", "", "", "", ""}, {"Борис Ли", "", "", "", "", ""}},
              {}},
        Shape{"Excel's separator line, and a separator ending each row",
              ContactFormat::Csv,
              "sep=;\r\nName;Mobile\r\nAnna;1,5;\r\nBob;2; ;\r\n",
              {{"Anna", "1,5", "", "", "", ""}, {"Bob", "2", "", "", "", ""}},
              {}},
        Shape{"a UTF-8 file with a row pasted from a Windows-1251 sheet",
              ContactFormat::Csv,
              "Name,Mobile\r\nАнна Иванова,1\r\n" + cp1251("Борис Ли,2\r\n") + "Вера,3\r\n",
              {{"Анна Иванова", "1", "", "", "", ""},
               {"Борис Ли", "2", "", "", "", ""},
               {"Вера", "3", "", "", "", ""}},
              {"3 not UTF-8; read as Windows-1251"}},
        Shape{"a Windows-1251 row after a UTF-8 mark",
              ContactFormat::Csv,
              "\xEF\xBB\xBFName\r\nAnna\r\n" + cp1251("Ив\r\n"),
              {{"Anna", "", "", "", "", ""}, {"Ив", "", "", "", "", ""}},
              {"3 not UTF-8; read as Windows-1251"}},
        Shape{"a download cut inside a letter of its last row",
              ContactFormat::Csv,
              "First Name,Last Name,E-mail 1 - Value\r\nАнна,Иванова,anna@example.com\r\n"
              "Борис,Лисицы\xD0",
              {{"Анна Иванова", "", "", "anna@example.com", "", ""},
               {"Борис Лисицы", "", "", "", "", ""}},
              {"3 contact \"Борис Лисицы\": the file ends inside a letter of column \"Last "
               "Name\"; that letter is lost"}},
        Shape{"a byte that Windows-1251 does not define",
              ContactFormat::Csv,
              "Name\r\n\xC0\x98\xC1\r\n",
              {{"А?Б", "", "", "", "", ""}},
              {"0 not UTF-8; read as Windows-1251",
               "2 contact \"А\uFFFDБ\": Name: 1 character(s) not in Windows-1251 became \"?\""}},
        Shape{"a Western vCard that names no charset",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\n"
              "VERSION:2.1\r\n"
              "N:M\xFCller;J\xFCrgen\r\n"
              "FN:J\xFCrgen M\xFCller\r\n"
              "TEL;CELL:+49 170 1234567\r\n"
              "ADR;HOME:;;Hauptstra\xDF" "e 5;M\xFCnchen;;80331;Deutschland\r\n"
              "END:VCARD\r\n",
              {{"Jurgen Muller", "+49 170 1234567", "", "", "", ""}},
              {"1 contact \"Jürgen Müller\": Name: letters not in Windows-1251 stored as their base "
               "letters: \"ü\" as \"u\"",
               "3 not UTF-8; read as Windows-1252"}},
        Shape{"a Western CSV in its system code page",
              ContactFormat::Csv,
              "Name,Mobile\r\n"
              "Fran\xE7ois Dupont,+33 6 12 34 56 78\r\n"
              "H\xE9l\xE8ne Lef\xE8vre,+33 6 98 76 54 32\r\n",
              {{"Francois Dupont", "+33612345678", "", "", "", ""},
               {"Helene Lefevre", "+33698765432", "", "", "", ""}},
              {"0 not UTF-8; read as Windows-1252",
               "2 contact \"François Dupont\": Name: letters not in Windows-1251 stored as their "
               "base letters: \"ç\" as \"c\"",
               "3 contact \"Hélène Lefèvre\": Name: letters not in Windows-1251 stored as their "
               "base letters: \"é\" as \"e\", \"è\" as \"e\""}},
        Shape{"UTF-16 without its byte order mark",
              ContactFormat::Csv,
              utf16LittleEndian(u"Name,Mobile\r\nАнна,1\r\n"),
              {{"Анна", "1", "", "", "", ""}},
              {"0 no byte order mark; read as UTF-16LE"}},
        Shape{"KOI8-R text",
              ContactFormat::Csv,
              "\xE9\xCD\xD1,\xE6\xC1\xCD\xC9\xCC\xC9\xD1,\xED\xCF\xC2\xC9\xCC\xD8\xCE\xD9\xCA "
              "\xD4\xC5\xCC\xC5\xC6\xCF\xCE\r\n"
              "\xF0\xA3\xD4\xD2,\xE9\xD7\xC1\xCE\xCF\xD7,+7 916 1234567\r\n"
              "\xEF\xCC\xD8\xC7\xC1,\xF3\xC9\xC4\xCF\xD2\xCF\xD7\xC1,+7 916 7654321\r\n",
              {{"Пётр Иванов", "+7 916 1234567", "", "", "", ""},
               {"Ольга Сидорова", "+7 916 7654321", "", "", "", ""}},
              {"0 not UTF-8; read as KOI8-R"}},
        Shape{"CP866 text",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\n"
              "VERSION:2.1\r\n"
              "N:\x88\xA2\xA0\xAD\xAE\xA2\xA0;\x8C\xA0\xE0\xA8\xEF;;;\r\n"
              "FN:\x8C\xA0\xE0\xA8\xEF \x88\xA2\xA0\xAD\xAE\xA2\xA0\r\n"
              "TEL;CELL:+79161234567\r\n"
              "END:VCARD\r\n",
              {{"Мария Иванова", "+79161234567", "", "", "", ""}},
              {"3 not UTF-8; read as CP866"}},
        Shape{"Shift-JIS text",
              ContactFormat::Csv,
              "Name,Mobile\r\n"
              "\x8ER\x93" "c\x91\xBE\x98Y,090-1234-5678\r\n"
              "\x97\xE9\x96\xD8\x89\xD4\x8Eq,080-9876-5432\r\n"
              "\x8D\xB2\x93\xA1\x88\xEA\x98Y,070-1111-2222\r\n",
              {{"????", "090-1234-5678", "", "", "", ""},
               {"????", "080-9876-5432", "", "", "", ""},
               {"????", "070-1111-2222", "", "", "", ""}},
              {"0 not UTF-8; read as Shift-JIS",
               "2 contact \"山田太郎\": Name: 4 character(s) not in Windows-1251 became \"?\"",
               "3 contact \"鈴木花子\": Name: 4 character(s) not in Windows-1251 became \"?\"",
               "3 3 contacts are named \"????\"; the window's modify and delete act on each of them",
               "4 contact \"佐藤一郎\": Name: 4 character(s) not in Windows-1251 became \"?\""}},
        Shape{"schemes the book would hold as schemes once their letters lose their marks",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Li\r\nEMAIL:MÁILTO:li@example.com\r\n"
              "TEL;TYPE=cell:ｔｅｌ：+7 916 000 1122\r\nEND:VCARD\r\n",
              {{"Li", "+7 916 000 1122", "", "li@example.com", "", ""}},
              {}},
        // The dot above (U+02D9) has a blank for its base letter, which the
        // book trims.
        Shape{"schemes behind letters the book holds as blanks",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Li\r\n"
              "EMAIL:\u02D9mailto:\u02D9\u02D9mailto:li@example.com\r\n"
              "TEL;TYPE=cell:\u02D9tel:+7 916 000 1122\r\nEND:VCARD\r\n",
              {{"Li", "+7 916 000 1122", "", "li@example.com", "", ""}},
              {}},
        Shape{"a name cut at a blank, from vCard",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Apple Computer AG\r\n"
              "EMAIL:anna.ivanova@mail.example.com  (work)\r\nEND:VCARD\r\n",
              {{"Apple Computer", "", "", "anna.ivanova@mail.example.com", "", ""}},
              {"1 contact \"Apple Computer AG\": Name: cut to 15 characters: \"Apple Computer\"",
               "1 contact \"Apple Computer AG\": E_mail: cut to 31 characters: "
               "\"anna.ivanova@mail.example.com\""}},
        Shape{"a name cut at a blank, from CSV",
              ContactFormat::Csv,
              "Name,E_mail\r\nApple Computer AG,anna.ivanova@mail.example.com\t\t(work)\r\n",
              {{"Apple Computer", "", "", "anna.ivanova@mail.example.com", "", ""}},
              {"2 contact \"Apple Computer AG\": Name: cut to 15 characters: \"Apple Computer\"",
               "2 contact \"Apple Computer AG\": E_mail: cut to 31 characters: "
               "\"anna.ivanova@mail.example.com\""}},
        Shape{"Android 2.1 written again in a text mode, CR CR LF",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
              "=D0=9E=D0=BB=D1=8C=D0=B3=D0=B0 =D0=9F=D0=B5=D1=82=D1=80=D0=BE=\r\r\n"
              "=D0=B2=D0=B0\r\r\nTEL;CELL:1\r\r\nTEL;CELL:2\r\r\nEND:VCARD\r\r\n",
              {{"Ольга Петрова", "1", "", "", "", ""}},
              {"6 contact \"Ольга Петрова\": Mobile: kept \"1\", dropped \"2\""}},
        Shape{"Apple's labels typed in Russian",
              ContactFormat::VCard,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна\r\nitem1.TEL:+7 495 000-00-01\r\n"
              "item1.X-ABLabel:Рабочий\r\nitem2.TEL:8 900 000 00 02\r\n"
              "item2.X-ABLabel:МОБИЛЬНЫЙ\r\nitem3.TEL:3\r\nitem3.X-ABLabel:Домашний факс\r\n"
              "END:VCARD\r\n",
              {{"Анна", "8 900 000 00 02", "+7 495 000-00-01", "", "", "3"}},
              {"4 contact \"Анна\": number \"+7 495 000-00-01\" (Рабочий) stored as Tel"}},
        Shape{"Google's labels typed in Russian",
              ContactFormat::Csv,
              "First Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
              "Phone 3 - Label,Phone 3 - Value,Phone 4 - Label,Phone 4 - Value\r\n"
              "Анна,Рабочий,1,Сотовый,2,Факс,3,домашний,4\r\n",
              {{"Анна", "2", "4", "", "", "3"}},
              {"2 contact \"Анна\": number \"1\" (Рабочий) dropped: Mobile and Tel are taken"}}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace mirvane
