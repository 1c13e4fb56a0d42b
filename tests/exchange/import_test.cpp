#include "exchange/import.h"

#include <gtest/gtest.h>

#include "exchange/book_records.h"
#include "tests/book/book_builder.h"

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
  for (int n = 1; n <= count; ++n) result.push_back("N" + std::to_string(n));
  return result;
}

TEST(ImportContacts, MoreThanAHundredAreRefusedUnlessTheFirstHundredAreWanted) {
  const std::string text = cards(names(120));
  try {
    importContacts(text, ContactFormat::VCard, {});
    FAIL() << "imported";
  } catch (const TooManyContacts& error) {
    EXPECT_EQ(error.found(), 120);
  }
  Import read = importContacts(text, ContactFormat::VCard, {true});
  EXPECT_EQ(read.found, 120);
  EXPECT_EQ(read.book.NextNo, 101);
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
  Import read = importContacts(cards(list), ContactFormat::VCard, {true});
  EXPECT_EQ(read.found, 108);
  EXPECT_EQ(read.book.NextNo, 101);
  std::vector<int> lines;
  for (const Warning& w : read.warnings) lines.push_back(w.line);
  EXPECT_EQ(lines, (std::vector<int>{lineOfCard(5), lineOfCard(100), lineOfCard(101)}));
}

TEST(ImportContacts, ReadersWarningsAfterTheLastKeptContactAreLeftOut) {
  // A second cell number is a reader's warning, at the line of its TEL.
  const std::string extra =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nTEL;TYPE=cell:1\r\nTEL;TYPE=cell:2\r\nEND:VCARD\r\n";
  Import read = importContacts(extra + cards(names(100)) + extra, ContactFormat::VCard, {true});
  EXPECT_EQ(read.found, 102);
  ASSERT_FALSE(read.warnings.empty());
  EXPECT_EQ(read.warnings.front().line, 5);
  for (const Warning& w : read.warnings) EXPECT_LT(w.line, 6 + lineOfCard(100)) << w.text;
}

}  // namespace
}  // namespace mirvane
