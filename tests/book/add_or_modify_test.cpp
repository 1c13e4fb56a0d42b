/*
 * Tests addOrModify, which takes six typed texts and either appends them as a new record or, after
 * a Yes, overwrites each record whose stored name equals the typed name. Each test builds a book
 * with the book_builder helpers and scripts the user's answers through ScriptedUser. It then runs
 * the command through add, which checks the table invariant after every call. Results are read
 * back from raw slot bytes with textAt, and the counts of questions and refreshes show whether the
 * command asked and when it redrew.
 */
#include <gtest/gtest.h>

#include "book/commands.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/book/scripted_user.h"
#include "tests/book/table_invariant.h"

namespace mirvane {
namespace {

class AddOrModifyTest : public ::testing::Test {
 protected:
  // Every call goes through here, so each test also proves that the table stays well formed,
  // whatever the result.
  AddResult add(const ContactTexts& texts) {
    AddResult result = addOrModify(book, texts, user.ask(), user.refresh());
    EXPECT_TRUE(keepsInvariant(book));
    return result;
  }

  // Besides NextNo and all 100 slots byte for byte, an unchanged book must also not have been
  // redrawn.
  void expectUnchanged(const PhoneBook& before) {
    EXPECT_EQ(book.NextNo, before.NextNo);
    for (int slot = 1; slot <= 100; ++slot)
      EXPECT_EQ(book.slot(slot).bytes, before.slot(slot).bytes) << "slot " << slot;
    EXPECT_EQ(user.refreshes, 0);
  }

  PhoneBook book;
  ScriptedUser user;
};

TEST_F(AddOrModifyTest, BlankNameChangesNothing) {
  book = bookOfNames({"Anna"});
  PhoneBook before = book;
  // Spaces, tabs and line breaks all trim to nothing, so each gives NameMissing before any
  // question is asked.
  for (const char* name : {"", "   ", "\t \r\n"}) {
    EXPECT_EQ(add(contactOf(name, "1")), AddResult::NameMissing);
    expectUnchanged(before);
  }
  EXPECT_EQ(user.questions, 0);
}

TEST_F(AddOrModifyTest, AppendsTrimmedAndCutTexts) {
  // Worked: the Tel of 32 fives is cut to the 31 that fit, the 16-digit fax to 15, and the tabs
  // around QQ are trimmed away, while the empty E_mail stays empty.
  ContactTexts typed = {"  Anna Li  ", " 8 900 555 0101", std::string(32, '5'),
                        "", "\t123456\t", "8495555019812345"};
  EXPECT_EQ(add(typed), AddResult::Appended);

  // NextNo goes from 1 to 2, and a single refresh shows the appended record.
  EXPECT_EQ(book.NextNo, 2);
  EXPECT_EQ(user.refreshes, 1);
  EXPECT_EQ(user.questions, 0);
  EXPECT_EQ(textAt(book, 1, 0), "Anna Li");
  EXPECT_EQ(textAt(book, 1, 1), "8 900 555 0101");
  EXPECT_EQ(textAt(book, 1, 2), std::string(31, '5'));
  EXPECT_EQ(textAt(book, 1, 3), "");
  EXPECT_EQ(textAt(book, 1, 4), "123456");
  EXPECT_EQ(textAt(book, 1, 5), "849555501981234");
}

TEST_F(AddOrModifyTest, YesReplacesAllSixFieldsInPlace) {
  // The built book has NextNo 4 and the match in slot 2; Yes overwrites that slot where it stands,
  // and NextNo stays 4.
  book = bookOfNames({"Boris", "Anna", "Vera"});
  user.answers = {true};
  ContactTexts typed = {" Anna ", "111", "", "", "", "222"};

  EXPECT_EQ(add(typed), AddResult::Modified);

  EXPECT_EQ(user.questions, 1);
  EXPECT_EQ(user.refreshes, 1);
  EXPECT_EQ(book.NextNo, 4);
  EXPECT_EQ(textAt(book, 2, 0), "Anna");
  EXPECT_EQ(textAt(book, 2, 1), "111");
  EXPECT_EQ(textAt(book, 2, 2), "");  // an empty edit field empties the field
  EXPECT_EQ(textAt(book, 2, 5), "222");
  EXPECT_EQ(textAt(book, 3, 0), "Vera");
}

TEST_F(AddOrModifyTest, NoChangesNothing) {
  book = bookOfNames({"Boris", "Anna"});
  PhoneBook before = book;
  user.answers = {false};

  EXPECT_EQ(add(contactOf("Anna", "new")), AddResult::Declined);

  EXPECT_EQ(user.questions, 1);
  expectUnchanged(before);
}

TEST_F(AddOrModifyTest, YesThenNoKeepsTheFirstChangeAndAppendsNothing) {
  // The name sits in slots 2 and 5, so two questions are expected.
  book = bookOf({contactOf("Boris"), contactOf("Anna", "2"), contactOf("Vera"),
                 contactOf("Gleb"), contactOf("Anna", "5")});
  PhoneBook before = book;
  user.answers = {true, false};
  // Checked while the second question is showing: the change to slot 2 must already have been
  // redrawn.
  user.onQuestion = [&] {
    if (user.questions == 2) {
      EXPECT_EQ(user.refreshes, 1) << "slot 2 not shown before asking again";
    }
  };

  // Declined follows the last answer, even though slot 2 was modified after the first Yes.
  EXPECT_EQ(add(contactOf("Anna", "new")), AddResult::Declined);

  EXPECT_EQ(user.questions, 2);
  EXPECT_EQ(user.refreshes, 1);
  EXPECT_EQ(book.NextNo, 6);
  EXPECT_EQ(textAt(book, 2, 1), "8 900 new");
  EXPECT_EQ(book.slot(5).bytes, before.slot(5).bytes);
}

TEST_F(AddOrModifyTest, YesToEveryQuestionModifiesEveryRecordOfTheName) {
  book = bookOf({contactOf("Anna", "1"), contactOf("Boris"), contactOf("Anna", "3")});
  user.answers = {true, true};

  EXPECT_EQ(add(contactOf("Anna", "new")), AddResult::Modified);

  // One refresh per Yes, and NextNo stays 4 because modifying never appends.
  EXPECT_EQ(user.refreshes, 2);
  EXPECT_EQ(book.NextNo, 4);
  EXPECT_EQ(textAt(book, 1, 1), "8 900 new");
  EXPECT_EQ(textAt(book, 3, 1), "8 900 new");
}

struct AppendCase {
  const char* what;
  std::string typedName;
  std::string storedName;
};

// A name in another case does not match, so it is appended as typed; the 16-character name is
// compared uncut against the stored 15, fails to match, and is stored cut to 15.
const AppendCase kAppendCases[] = {
    {"other case", "anna", "anna"},
    {"16 characters never match their first 15", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
};

class AppendWithoutQuestionTest : public AddOrModifyTest,
                                  public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendWithoutQuestionTest, AddsASecondRecord) {
  const AppendCase& c = GetParam();
  book = bookOfNames({"Anna", "ABCDEFGHIJKLMNO"});

  EXPECT_EQ(add(contactOf(c.typedName)), AddResult::Appended);

  EXPECT_EQ(user.questions, 0);
  // Two records, so NextNo goes from 3 to 4 and the new record lands in slot 3.
  EXPECT_EQ(book.NextNo, 4);
  EXPECT_EQ(textAt(book, 3, 0), c.storedName);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendWithoutQuestionTest, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return caseName(info.param.what); });

struct SelectedCase {
  int selectedNo;
  bool asks;
};

// NextNo is 3: a selected row before it compares names, one at or after it
// appends even a name that is taken.
const SelectedCase kSelectedCases[] = {{0, true}, {2, true}, {3, false}, {7, false}, {100, false}};

class SelectedNoTest : public AddOrModifyTest,
                       public ::testing::WithParamInterface<SelectedCase> {};

TEST_P(SelectedNoTest, DecidesWhetherNamesAreCompared) {
  book = bookOfNames({"Anna", "Boris"});
  book.SelectedNo = GetParam().selectedNo;
  user.answers = {true};

  AddResult result = add(contactOf("Anna", "new"));

  // The command leaves SelectedNo as it found it in every case.
  EXPECT_EQ(book.SelectedNo, GetParam().selectedNo);
  if (GetParam().asks) {
    EXPECT_EQ(result, AddResult::Modified);
    EXPECT_EQ(user.questions, 1);
    EXPECT_EQ(book.NextNo, 3);
  } else {
    EXPECT_EQ(result, AddResult::Appended);
    EXPECT_EQ(user.questions, 0);
    EXPECT_EQ(book.NextNo, 4);
    EXPECT_EQ(textAt(book, 3, 0), "Anna");
    // Slot 1 keeps its old tagged mobile, because the appended copy never touched it.
    EXPECT_EQ(textAt(book, 1, 1), "8 900 Anna");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectedNoTest, ::testing::ValuesIn(kSelectedCases),
                         [](const auto& info) {
                           return "selected" + std::to_string(info.param.selectedNo);
                         });

TEST_F(AddOrModifyTest, FullBookRefusesANewNameAndChangesNothing) {
  book = fullBook();
  PhoneBook before = book;

  // A name that is not in a full book has nowhere to go: the result is BookFull and no question is
  // asked.
  EXPECT_EQ(add(contactOf("Nobody")), AddResult::BookFull);

  EXPECT_EQ(user.questions, 0);
  expectUnchanged(before);
}

TEST_F(AddOrModifyTest, FullBookStillModifiesAMatch) {
  book = fullBook();
  user.answers = {true};

  // The match is in slot 100, so Yes still modifies it in place with no free slot, and NextNo
  // stays at 101.
  EXPECT_EQ(add(contactOf("Contact 100", "new")), AddResult::Modified);

  EXPECT_EQ(book.NextNo, 101);
  EXPECT_EQ(textAt(book, 100, 5), "8 495 new");
}

}  // namespace
}  // namespace mirvane
