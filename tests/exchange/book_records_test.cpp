/*
 * Checks fillBook, which stores read records into a PhoneBook as the open command does, and the
 * round trip of a book's table through UTF-8 records. Each test builds Records holding a file
 * line, six field texts and any other numbers, fills a book, then reads stored bytes by row and
 * field and renders each warning as its line, a space and its text. The table holds Windows-1251
 * bytes, so expected texts pass through cp1251 before they are compared.
 */
#include "exchange/book_records.h"

#include <gtest/gtest.h>

#include "tests/book/book_builder.h"
#include "tests/book/table_invariant.h"
#include "tests/exchange/sample_books.h"
#include "tests/exchange/reading.h"

namespace mirvane {
namespace {

// Builds a Record from the file line it starts on, its six field texts and any other numbers found
// for it.
Record record(int line, FieldTexts fields, std::vector<OtherNumber> others = {}) {
  return {line, std::move(fields), std::move(others)};
}

// Renders each warning as "line text", so one string comparison checks both the line and the
// wording.
std::vector<std::string> texts(const std::vector<Warning>& warnings) {
  std::vector<std::string> result;
  for (const Warning& w : warnings) result.push_back(std::to_string(w.line) + " " + w.text);
  return result;
}

TEST(FillBook, StoresAsTheOpenCommandDoes) {
  // The book starts with two rows; NextNo 2 after the fill shows they were replaced, not appended
  // to.
  PhoneBook book = bookOfNames({"Old", "Older"});
  std::vector<Warning> warnings =
      fillBook({record(1, {"  Анна \t", " 1 ", "", "", "", ""})}, book);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(book.NextNo, 2);
  EXPECT_EQ(textAt(book, 1, 0), cp1251("Анна"));
  EXPECT_EQ(textAt(book, 1, 1), "1");
  EXPECT_TRUE(keepsInvariant(book));
}

TEST(FillBook, WarnsOfReplacedCharactersAndCutTextsNamingContactAndField) {
  PhoneBook book;
  std::vector<Warning> warnings =
      fillBook({record(3, {"Zoë 中文", "", "", std::string(40, 'e'), "", ""})}, book);
  EXPECT_EQ(textAt(book, 1, 0), "Zoe ??");
  EXPECT_EQ(textAt(book, 1, 3), std::string(31, 'e'));
  // Warnings quote the contact as written, not as stored, and come in the order base letters, "?",
  // then cut.
  EXPECT_EQ(texts(warnings),
            (std::vector<std::string>{
                "3 contact \"Zoë 中文\": Name: letters not in Windows-1251 stored as their base "
                "letters: \"ë\" as \"e\"",
                "3 contact \"Zoë 中文\": Name: 2 character(s) not in Windows-1251 became \"?\"",
                "3 contact \"Zoë 中文\": E_mail: cut to 31 characters: \"" + std::string(31, 'e') +
                    "\""}));
}

TEST(FillBook, LeavesOutContactsWithoutANameAndSaysSo) {
  PhoneBook book;
  std::vector<Warning> warnings =
      fillBook({record(1, {"A", "", "", "", "", ""}), record(5, {" \t", "1", "", "", "", ""}),
                record(9, {"B", "", "", "", "", ""})},
               book);
  // The blank-named record is left out, so B takes row 2 and NextNo is 3.
  EXPECT_EQ(book.NextNo, 3);
  EXPECT_EQ(textAt(book, 2, 0), "B");
  // With no name to quote, the warning names the record by its place, 2, among those given.
  EXPECT_EQ(texts(warnings), (std::vector<std::string>{"5 contact 2 has no name, organization, nickname, e-mail or number; left out"}));
}

struct NumberCase {
  Field field;
  std::string written;
  std::string stored;  // UTF-8
  std::string warning;
};

// Numbers stay dialable: separators go before anything is cut; texts that
// are not numbers keep theirs.
const NumberCase kNumberCases[] = {
    {Field::Mobile, " 8 916 123 45 67 ", "8 916 123 45 67", ""},
    {Field::Mobile, "+7 (916) 123-45-67", "+79161234567", ""},
    {Field::Fax, "+7 916 000-11-22", "+79160001122", ""},
    {Field::Fax, "+7 (916) 123–45–67", "+79161234567", ""},
    {Field::Mobile, "+7\u00A0916\u00A0123.45.67", "+79161234567", ""},
    {Field::Tel, "+7 (495) 123-45-67 доб. 1234", "+7 (495) 123-45-67 доб. 1234", ""},
    {Field::Tel, "+7 (495) 123-45-67, +7 (495) 765-43-21", "+74951234567,+74957654321", ""},
    {Field::Mobile, "+7 916 123-45-67 ext 89", "+79161234567",
     "2 contact \"A\": Mobile: \"+7 916 123-45-67 ext 89\" stored as \"+79161234567\", without "
     "its extension"},
    {Field::Fax, "+7(900)1234567, ДОБ. 12", "+79001234567",
     "2 contact \"A\": Fax: \"+7(900)1234567, ДОБ. 12\" stored as \"+79001234567\", without "
     "its extension"},
    {Field::Mobile, "+7-900-123-45-67;ext=12", "+79001234567",
     "2 contact \"A\": Mobile: \"+7-900-123-45-67;ext=12\" stored as \"+79001234567\", without "
     "its extension"},
    {Field::Mobile, "+7 900 123 45 67 x12", "+79001234567x12", ""},
    {Field::Mobile, "te\x1Dl:+1 555 000 00 00", "+15550000000", ""},
    {Field::Mobile, "+44 7700 900123 4567 ext 1", "+44770090012345",
     "2 contact \"A\": Mobile: \"+44 7700 900123 4567 ext 1\" cut to 15 characters: "
     "\"+44770090012345\""},
    {Field::Name, "A (home) - 1.2.3.4", "A (home) - 1.2.",
     "2 contact \"A (home) - 1.2.3.4\": Name: cut to 15 characters: \"A (home) - 1.2.\""},
    {Field::E_mail, "first.middle.last-name@example.org", "first.middle.last-name@example.",
     "2 contact \"A\": E_mail: cut to 31 characters: \"first.middle.last-name@example.\""},
};

TEST(FillBook, NumbersLoseTheirSeparatorsBeforeTheyAreCut) {
  for (const NumberCase& c : kNumberCases) {
    // Only Name is set here; the other five fields start empty.
    FieldTexts fields{"A"};
    fields[static_cast<std::size_t>(c.field)] = c.written;
    PhoneBook book;
    std::vector<Warning> warnings = fillBook({record(2, fields)}, book);
    EXPECT_EQ(textAt(book, 1, static_cast<int>(c.field)), cp1251(c.stored)) << c.written;
    EXPECT_EQ(texts(warnings),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

struct OtherNumbersCase {
  std::string what;
  FieldTexts fields;
  std::vector<OtherNumber> others;
  std::array<std::string, 3> numbers;  // Mobile, Tel, Fax as stored
  std::vector<std::string> warnings;
};

const OtherNumbersCase kOtherNumbersCases[] = {
    {"a contact's only number, of no type",
     {"A"},
     {{4, "+7 (495) 123-45-67", ""}},
     {"+74951234567", "", ""},
     {"4 contact \"A\": number \"+7 (495) 123-45-67\" stored as Mobile"}},
    {"Mobile taken, then both",
     {"A", "1", "", "", "", ""},
     {{4, "+7 (495) 123-45-67", "work"}, {5, " 3 ", "my\nlabel"}},
     {"1", "+7 (495) 123-45-67", ""},
     {"4 contact \"A\": number \"+7 (495) 123-45-67\" (work) stored as Tel",
      "5 contact \"A\": number \"3\" (my label) dropped: Mobile and Tel are taken"}},
    {"never the fax, blanks ignored",
     {"A", "", "", "", "", ""},
     {{3, " ", "voice"}, {4, "1", "main"}, {6, "2", "other"}, {7, "4", "pager"}},
     {"1", "2", ""},
     {"4 contact \"A\": number \"1\" (main) stored as Mobile",
      "6 contact \"A\": number \"2\" (other) stored as Tel",
      "7 contact \"A\": number \"4\" (pager) dropped: Mobile and Tel are taken"}},
    {"with an extension that does not fit once placed",
     {"A", "", "2", "", "", ""},
     {{4, "+7(900)1234567 доб. 12", "work"}},
     {"+79001234567", "2", ""},
     {"4 contact \"A\": number \"+7(900)1234567 доб. 12\" (work) stored as Mobile",
      "4 contact \"A\": Mobile: \"+7(900)1234567 доб. 12\" stored as \"+79001234567\", without "
      "its extension"}},
};

// Blank other numbers are skipped with no warning, a label's line break shows as a space, and a
// placed number gets the same extension handling as a field, which is why the last case has two
// warnings on one line.
TEST(FillBook, OtherNumbersTakeTheFirstEmptyOfMobileAndTel) {
  for (const OtherNumbersCase& c : kOtherNumbersCases) {
    PhoneBook book;
    std::vector<Warning> warnings = fillBook({record(2, c.fields, c.others)}, book);
    // Columns 1, 2 and 5 are Mobile, Tel and Fax, the order of the case's numbers array.
    EXPECT_EQ((std::array<std::string, 3>{textAt(book, 1, 1), textAt(book, 1, 2),
                                          textAt(book, 1, 5)}),
              c.numbers)
        << c.what;
    EXPECT_EQ(texts(warnings), c.warnings) << c.what;
  }
}

TEST(FillBook, WarnsOncePerNameThatSeveralContactsShareAsStored) {
  PhoneBook book;
  std::vector<Warning> warnings =
      fillBook({record(1, {"Anna"}), record(3, {"Bob"}), record(5, {" Anna\t"}),
                record(7, {"anna"}), record(9, {"Anna"}), record(11, {"Ёлка Константинова 1"}),
                record(13, {"Ёлка Константинова 2"})},
               book);
  // All seven contacts are stored; sharing a name only warns.
  EXPECT_EQ(book.NextNo, 8);
  EXPECT_EQ(texts(warnings),
            (std::vector<std::string>{
                "5 3 contacts are named \"Anna\"; the window's modify and delete act on each of "
                "them",
                "11 contact \"Ёлка Константинова 1\": Name: cut to 15 characters: "
                "\"Ёлка Константин\"",
                "13 contact \"Ёлка Константинова 2\": Name: cut to 15 characters: "
                "\"Ёлка Константин\"",
                "13 2 contacts are named \"Ёлка Константин\"; the window's modify and delete act "
                "on each of them"}));
}

// The window's save merges its book with another program's as UTF-8
// records, so the way there and back must keep every byte: '?' for what
// the code page lacked, control bytes, 0x98, and the bytes 0x80..0x9F.
TEST(BookRecords, KeepEveryByteOfTheTable) {
  // Every byte value from 0 to 255, in order.
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // Bytes 0..32 are blanks only at a text's ends, so each text is framed
  // and filled to its field's capacity.
  auto framed = [&all](std::size_t at, Field field) {
    std::string text(1, '<');
    text += all.substr(at, capacity(field) - 2);
    text.resize(capacity(field) - 1, '?');
    return text + ">";
  };
  std::vector<ContactTexts> records;
  // Steps by the span of a framed Name, so every byte lands inside some Name; wider fields take
  // more bytes from the same start.
  for (std::size_t at = 0; at < all.size(); at += capacity(Field::Name) - 2) {
    ContactTexts texts;
    for (Field field : kFields) texts[static_cast<std::size_t>(field)] = framed(at, field);
    records.push_back(texts);
  }
  PhoneBook book = bookOf(records);
  // Out to UTF-8 records and back into a new book.
  PhoneBook back = bookFromUtf8(recordsOf(book));
  EXPECT_EQ(back.NextNo, book.NextNo);
  // Every slot's raw bytes must match, empty slots included.
  for (int slot = 1; slot <= kSlotCount; ++slot)
    EXPECT_EQ(back.slot(slot).bytes, book.slot(slot).bytes) << "slot " << slot;
}

}  // namespace
}  // namespace mirvane
