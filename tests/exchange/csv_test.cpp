/*
 * Checks the CSV writer and reader of contact books. On the writing side it checks the header, the
 * quoting and the CR LF row ends. On the reading side it checks how header columns map onto the
 * six fields, how the separator is chosen, how quoted line breaks shift later line numbers, how
 * short rows are padded and how UTF-16 of either byte order is decoded. A parameterized suite
 * hands each malformed text, together with its expected line and message, to the shared
 * expectRefused helper. The tests share no state.
 */
#include "exchange/csv.h"

#include <gtest/gtest.h>

#include "tests/book/book_builder.h"
#include "tests/exchange/broken_input.h"
#include "tests/exchange/sample_books.h"
#include "tests/exchange/reading.h"

namespace mirvane {
namespace {

// Fields holding a comma, semicolon, quote or line break are quoted, with inner quotes doubled. An
// empty field is written as nothing between separators, and every row, the header included, ends
// in CR LF.
TEST(CsvWriter, HeaderThenOneRowARecordQuotedWhereNeeded) {
  PhoneBook book = bookOf(
      {{cp1251("Щукин, Ё"), "+7;900", "a\"b", "l1\nl2", "", "x"}, {"Anna", "1", "", "", "", ""}});
  EXPECT_EQ(writeCsv(book),
            "Name,Mobile,Tel,E_mail,QQ,Fax\r\n"
            "\"Щукин, Ё\",\"+7;900\",\"a\"\"b\",\"l1\nl2\",,x\r\n"
            "Anna,1,,,,\r\n");
  // An empty book still yields the header row alone.
  EXPECT_EQ(writeCsv(PhoneBook{}), "Name,Mobile,Tel,E_mail,QQ,Fax\r\n");
}

TEST(CsvReader, ColumnsInAnyOrderAndCaseWithUnknownOnesIgnored) {
  // Header names match regardless of case, so "fax" fills the sixth field and "NAME" the first,
  // while "Notes" earns one warning. The leading bytes are a UTF-8 byte order mark, which must not
  // spoil the first column's name.
  ReadResult read = readCsv(
      "\xEF\xBB\xBF"
      "fax,Notes,NAME\nf1,n1,\"A, \"\"B\"\"\"\n\nf2,n2,C\n");
  ASSERT_EQ(read.records.size(), 2u);
  // The quoted name keeps its comma and its doubled quotes become single ones. Fields whose
  // columns are absent from the header come out empty.
  EXPECT_EQ(read.records[0].fields, (FieldTexts{"A, \"B\"", "", "", "", "", "f1"}));
  EXPECT_EQ(read.records[1].line, 4);
  EXPECT_EQ(read.records[1].fields[0], "C");
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0].text, "column \"Notes\" is no field; ignored");
}

TEST(CsvReader, SemicolonHeaderSwitchesTheSeparator) {
  // Because the header holds a semicolon, the comma inside the quoted name stays text.
  ReadResult read = readCsv("Name;Mobile\r\n\"Ivanov, I\";+7 900\r\n");
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fields[0], "Ivanov, I");
  EXPECT_EQ(read.records[0].fields[1], "+7 900");
}

TEST(CsvReader, LineBreaksInsideQuotesCountForLaterLines) {
  ReadResult read = readCsv("Name\r\n\"a\r\nb\"\r\n\"c\rd\ne\"\r\nf");
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[0].fields[0], "a\r\nb");
  EXPECT_EQ(read.records[1].fields[0], "c\rd\ne");
  EXPECT_EQ(read.records[2].line, 7);
}

// Excel leaves out the separators of empty last cells.
TEST(CsvReader, ShortRowsHaveTheirLastCellsEmpty) {
  // A row with fewer cells than the header is padded with empty fields and draws no warning,
  // unlike a row with too many.
  ReadResult read = readCsv("Name,Mobile,Tel\r\nAnna,1,2\r\nBob\r\nVera,3\r\n");
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[1].fields, (FieldTexts{"Bob", "", "", "", "", ""}));
  EXPECT_EQ(read.records[2].fields, (FieldTexts{"Vera", "3", "", "", "", ""}));
  EXPECT_TRUE(read.warnings.empty());
}

// Google's older export and Windows tools write UTF-16 with its mark.
TEST(CsvReader, ReadsUtf16OfEitherByteOrder) {
  // The same text is encoded twice, once in each byte order, behind the matching mark. Both must
  // decode to identical fields.
  const std::u16string text = u"Name,Mobile\r\nАнна,+7 900\r\n";
  for (bool big : {false, true}) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      // high and low are the two bytes of a 16-bit unit; big-endian writes high first.
      char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += big ? std::string{high, low} : std::string{low, high};
    }
    ReadResult read = readCsv(bytes);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].fields, (FieldTexts{"Анна", "+7 900", "", "", "", ""}));
  }
}

// Builds the expected refusal: the header cells that were found, quoted and comma-separated,
// followed by the fixed list of accepted name headers in the order the reader reports them.
std::string noNameColumn(const std::string& found) {
  return "the header row has no name column; found " + found +
         "; looked for Name, Ф.И.О., Display Name, Отображаемое имя, Full Name, First Name, Имя, "
         "Ім'я, Vorname, Given Name, Middle Name, Отчество, По батькові, Weitere Vornamen, "
         "Additional Name, Last Name, Фамилия, Прізвище, Nachname, Family Name";
}

class BrokenCsv : public ::testing::TestWithParam<BrokenInput> {};

TEST_P(BrokenCsv, IsRefusedWithItsLine) {
  // The lambda lets the shared helper drive readCsv without knowing which reader it checks.
  expectRefused([](std::string_view text) { return readCsv(text); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCsv,
    ::testing::Values(
        BrokenInput{"no name column", "Mobile,Tel\r\n1,2\r\n", 1,
                    noNameColumn("\"Mobile\", \"Tel\"")},
        BrokenInput{"a vCard", "BEGIN:VCARD\r\n", 1, noNameColumn("\"BEGIN:VCARD\"")},
        BrokenInput{"mail service's, no name", "E-mail Address,Mobile Phone\r\n", 1,
                    noNameColumn("\"E-mail Address\", \"Mobile Phone\"")},
        BrokenInput{"twice", "Name,name\r\n", 1, "two columns named Name"},
        BrokenInput{"mail service's twice", "First Name, Last Name,last name\r\n", 1,
                    "two columns named Last Name"},
        BrokenInput{"too many", "Name\r\nA,,1\r\n", 2, "3 fields where the header has 1"},
        BrokenInput{"an unquoted comma in the first row's name",
                    "Name,Mobile,Tel\r\nИванов, Пётр,+7 900,\r\nАнна,1,2\r\n", 2,
                    "4 fields where the header has 3"},
        BrokenInput{"an unquoted comma in a later row's name",
                    "Name,Mobile\r\nАнна,1\r\nИванов, Пётр,\r\n", 3,
                    "3 fields where the header has 2"},
        BrokenInput{"open quote", "Name\r\nA\r\n\"B\r\n\r\n", 3, "a quoted field is not closed"},
        BrokenInput{"after quote", "Name,Tel\r\n\"A\"x,1\r\n", 2,
                    "text after the closing quote of a field"}),
    [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace mirvane
