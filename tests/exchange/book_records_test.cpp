#include "exchange/book_records.h"

#include <gtest/gtest.h>

#include "tests/book/book_builder.h"
#include "tests/book/table_invariant.h"
#include "tests/exchange/sample_books.h"

namespace mirvane {
namespace {

Record record(int line, FieldTexts fields) { return {line, std::move(fields), {}}; }

std::vector<std::string> texts(const std::vector<Warning>& warnings) {
  std::vector<std::string> result;
  for (const Warning& w : warnings) result.push_back(std::to_string(w.line) + " " + w.text);
  return result;
}

TEST(FillBook, StoresAsTheOpenCommandDoes) {
  PhoneBook book = bookOfNames({"Old", "Older"});
  std::vector<Warning> warnings =
      fillBook({record(1, {"  Анна \t", " 1 ", "", "", "", ""})}, false, book);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(book.NextNo, 2);
  EXPECT_EQ(textAt(book, 1, 0), cp1251("Анна"));
  EXPECT_EQ(textAt(book, 1, 1), "1");
  EXPECT_TRUE(keepsInvariant(book));
}

TEST(FillBook, WarnsOfLostCharactersAndCutTextsNamingContactAndField) {
  PhoneBook book;
  std::vector<Warning> warnings =
      fillBook({record(3, {"Zoë 中文", "", "", std::string(40, 'e'), "", ""})}, false, book);
  EXPECT_EQ(textAt(book, 1, 0), "Zo? ??");
  EXPECT_EQ(textAt(book, 1, 3), std::string(31, 'e'));
  EXPECT_EQ(texts(warnings),
            (std::vector<std::string>{
                "3 contact \"Zoë 中文\": Name: 3 character(s) not in Windows-1251 became \"?\"",
                "3 contact \"Zoë 中文\": E_mail: cut to 31 characters: \"" + std::string(31, 'e') +
                    "\""}));
}

TEST(FillBook, LeavesOutContactsWithoutANameAndSaysSo) {
  PhoneBook book;
  std::vector<Warning> warnings =
      fillBook({record(1, {"A", "", "", "", "", ""}), record(5, {" \t", "1", "", "", "", ""}),
                record(9, {"B", "", "", "", "", ""})},
               false, book);
  EXPECT_EQ(book.NextNo, 3);
  EXPECT_EQ(textAt(book, 2, 0), "B");
  EXPECT_EQ(texts(warnings), (std::vector<std::string>{"5 contact 2 has no name; left out"}));
}

TEST(FillBook, MoreThanAHundredAreRefusedUnlessTheFirstHundredAreWanted) {
  std::vector<Record> records;
  for (int i = 1; i <= 130; ++i)
    records.push_back(record(i, {std::string("N").append(std::to_string(i))}));
  PhoneBook book = bookOfNames({"Kept"});
  try {
    fillBook(records, false, book);
    FAIL() << "filled";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.line(), 0);
    EXPECT_STREQ(error.what(), "holds 130 contacts; a phone book holds 100");
  }
  EXPECT_EQ(textAt(book, 1, 0), "Kept");

  fillBook(records, true, book);
  EXPECT_EQ(book.NextNo, 101);
  EXPECT_EQ(textAt(book, 100, 0), "N100");
  EXPECT_TRUE(keepsInvariant(book));

  records.resize(100);
  EXPECT_NO_THROW(fillBook(records, false, book));
}

}  // namespace
}  // namespace mirvane
