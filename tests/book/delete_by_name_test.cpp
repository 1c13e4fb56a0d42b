/*
 * Tests deleteByName, which asks about each record whose stored name equals the trimmed typed name
 * and removes it on Yes, moving later records up before the next question. Hooks on the scripted
 * user record NextNo and check the table invariant at every question and refresh. This makes the
 * order of removal, redraw and next question visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "book/commands.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/book/scripted_user.h"
#include "tests/book/table_invariant.h"

namespace mirvane {
namespace {

TEST(DeleteByNameTest, YesNoYesClosesEachGapBeforeTheNextQuestion) {
  // The name is in slots 2, 4 and 5 of six records, so NextNo starts at 7.
  PhoneBook book = bookOf({contactOf("Boris"), contactOf("Anna", "2"), contactOf("Vera"),
                           contactOf("Anna", "4"), contactOf("Anna", "5"), contactOf("Gleb")});
  book.SelectedNo = 6;
  const PhoneBook before = book;
  ScriptedUser user;
  user.answers = {true, false, true};
  std::vector<int> nextNoAtQuestion, nextNoAtRefresh;
  user.onQuestion = [&] {
    nextNoAtQuestion.push_back(book.NextNo);
    EXPECT_TRUE(keepsInvariant(book));
  };
  user.onRefresh = [&] {
    nextNoAtRefresh.push_back(book.NextNo);
    EXPECT_TRUE(keepsInvariant(book));
  };

  EXPECT_EQ(deleteByName(book, " Anna\t", user.ask(), user.refresh()), DeleteResult::Scanned);

  // Trace: slot 2 is asked with NextNo 7, Yes removes it (NextNo 6, refresh), and the later
  // records move up. The record from slot 4 is now in slot 3 and is asked with NextNo 6 (No). The
  // record from slot 5, now in slot 4, is asked and removed (NextNo 5, refresh).
  EXPECT_EQ(nextNoAtQuestion, (std::vector<int>{7, 6, 6}));
  EXPECT_EQ(nextNoAtRefresh, (std::vector<int>{6, 5}));
  EXPECT_EQ(book.NextNo, 5);
  // SelectedNo was 6 and deleting does not move it.
  EXPECT_EQ(book.SelectedNo, 6);
  // The survivors are the original slots 1, 3, 4 and 6, in that order.
  const int kept[] = {1, 3, 4, 6};
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(book.slot(slot).bytes, before.slot(kept[slot - 1]).bytes) << "slot " << slot;
  EXPECT_TRUE(keepsInvariant(book));
}

TEST(DeleteByNameTest, AfterAYesTheNextQuestionIsAboutTheShiftedRecord) {
  PhoneBook book = bookOf({contactOf("Anna", "1"), contactOf("Anna", "2")});
  ScriptedUser user;
  user.answers = {true, true};
  std::vector<std::string> mobilesAsked;
  // Slot 1's mobile at each question shows which record is being asked about: the second record
  // has moved into slot 1 and is asked there, not skipped.
  user.onQuestion = [&] { mobilesAsked.push_back(textAt(book, 1, 1)); };

  deleteByName(book, "Anna", user.ask(), user.refresh());

  EXPECT_EQ(mobilesAsked, (std::vector<std::string>{"8 900 1", "8 900 2"}));
  // Both records removed, so NextNo returns to 1.
  EXPECT_EQ(book.NextNo, 1);
  EXPECT_TRUE(keepsInvariant(book));
}

struct UntouchedCase {
  const char* what;
  std::string typed;
  DeleteResult result;
};

// Only a name that trims to nothing gives NameMissing; otherwise the result is Scanned even when
// nothing matched, as with another case or 16 characters that never equal the stored 15.
const UntouchedCase kUntouchedCases[] = {
    {"empty name", "", DeleteResult::NameMissing},
    {"blank name", " \t ", DeleteResult::NameMissing},
    {"other case", "anna", DeleteResult::Scanned},
    {"16 characters", "ABCDEFGHIJKLMNOP", DeleteResult::Scanned},
    {"no such name", "Gleb", DeleteResult::Scanned},
};

class DeleteFindsNothingTest : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(DeleteFindsNothingTest, AsksNothingAndKeepsTheBook) {
  const PhoneBook before = bookOfNames({"Anna", "ABCDEFGHIJKLMNO"});
  PhoneBook book = before;
  ScriptedUser user;

  EXPECT_EQ(deleteByName(book, GetParam().typed, user.ask(), user.refresh()), GetParam().result);

  EXPECT_EQ(user.questions, 0);
  EXPECT_EQ(user.refreshes, 0);
  EXPECT_EQ(book.NextNo, before.NextNo);
  for (int slot = 1; slot <= 100; ++slot) EXPECT_EQ(book.slot(slot).bytes, before.slot(slot).bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteFindsNothingTest, ::testing::ValuesIn(kUntouchedCases),
                         [](const auto& info) { return caseName(info.param.what); });

TEST(DeleteByNameTest, NoKeepsEveryRecord) {
  const PhoneBook before = bookOfNames({"Anna", "Boris", "Anna"});
  PhoneBook book = before;
  ScriptedUser user;
  // Two matches answered No: two questions, no refresh, and nothing moves.
  user.answers = {false, false};

  deleteByName(book, "Anna", user.ask(), user.refresh());

  EXPECT_EQ(user.questions, 2);
  EXPECT_EQ(user.refreshes, 0);
  EXPECT_EQ(book.NextNo, 4);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(book.slot(slot).bytes, before.slot(slot).bytes);
}

TEST(DeleteByNameTest, FirstRecordOfAFullBook) {
  const PhoneBook before = fullBook();
  PhoneBook book = before;
  ScriptedUser user;
  user.answers = {true};

  // Removing slot 1 of a full book moves all 99 later records up one slot and drops NextNo from
  // 101 to 100.
  deleteByName(book, "Contact 1", user.ask(), user.refresh());

  EXPECT_EQ(book.NextNo, 100);
  for (int slot = 1; slot <= 99; ++slot)
    EXPECT_EQ(book.slot(slot).bytes, before.slot(slot + 1).bytes) << "slot " << slot;
  EXPECT_TRUE(keepsInvariant(book));
}

}  // namespace
}  // namespace mirvane
