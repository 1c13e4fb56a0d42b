// Adding and modifying contacts through the window.
#include "tests/e2e/commands_fixture.h"

namespace mirvane {
namespace {

using AddTest = CommandsTest;

// Edit texts and the record they are stored as are identical here because the text is ASCII,
// already trimmed and short enough for every field.
const EditTexts kAnna = {"Anna", "111", "222", "anna@example.org", "333", "444"};
const Record kAnnaRecord = {"Anna", "111", "222", "anna@example.org", "333", "444"};

// Text is trimmed and cut to the field's capacity before it is stored, while the edits keep
// exactly what was typed.
TEST_F(AddTest, AppendsTrimmedAndCutTextsAndLeavesTheEditsAsTyped) {
  const EditTexts typed = {
      "  Anna Maria  ",
      "1234567890123456",                  // one more than the field holds
      "abcdefghijklmnopqrstuvwxyz012345",  // 32, one more than the field holds
      "  anna@example.org",
      QString::fromUtf8("Иван "),
      ""};
  add(typed);

  EXPECT_TRUE(dialogs.shown.empty());
  // One record appended to an empty book moves NextNo from 1 to 2.
  EXPECT_EQ(window.book().NextNo, 2);
  const Record stored = {"Anna Maria", "123456789012345", "abcdefghijklmnopqrstuvwxyz01234",
                         "anna@example.org", "\xC8\xE2\xE0\xED", ""};
  EXPECT_EQ(recordAt(window.book(), 1), stored);
  EXPECT_EQ(grid()->cell(1, 1), "Anna Maria");
  EXPECT_EQ(grid()->cell(3, 1), "abcdefghijklmnopqrstuvwxyz01234");
  // The grid decodes the stored bytes, so the cell shows the trimmed Cyrillic text again.
  EXPECT_EQ(grid()->cell(5, 1), QString::fromUtf8("Иван"));
  // A refresh numbers every row, not just the filled ones.
  EXPECT_EQ(grid()->cell(0, 100), "100");
  EXPECT_EQ(editTexts(), std::vector<QString>(typed.begin(), typed.end()));
}

class ModifyAnswerTest : public CommandsTest, public ::testing::WithParamInterface<bool> {};

// Typing an existing name, even with spaces around it, asks once; only a yes replaces all six
// fields, so an empty telephone clears the stored one.
TEST_P(ModifyAnswerTest, AsksOnceAndActsOnlyOnYes) {
  add(kAnna);
  const EditTexts changed = {" Anna ", "999", "", "anna@example.org", "333", "444"};
  enter(changed);
  dialogs.answers = {GetParam()};
  run(1);

  ASSERT_EQ(dialogs.shown, std::vector<MessageBox>{kModifyQuestion});
  const Record modified = {"Anna", "999", "", "anna@example.org", "333", "444"};
  EXPECT_EQ(records(window.book()), std::vector<Record>{GetParam() ? modified : kAnnaRecord});
  EXPECT_EQ(editTexts(), std::vector<QString>(changed.begin(), changed.end()));
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, ModifyAnswerTest, ::testing::Bool());

// Two records of one name exist only when the second was added while a row
// at or after the first empty slot was selected.
TEST_F(AddTest, AsksForEachRecordOfTheNameUntilTheFirstNo) {
  selectRow(50);
  for (const char* name : {"Olga", "Anna", "Boris", "Vera", "Anna"}) add({name, "old"});
  selectRow(1);
  std::vector<QString> mobilesAtSecondQuestion;
  dialogs.onShow = [&](const MessageBox&) {
    // Taken while the second question is open: slot 2 already shows "new", so each yes is stored
    // and shown before the next record is asked about.
    if (dialogs.shown.size() == 2) mobilesAtSecondQuestion = gridColumn(*grid(), 2, 5);
  };
  dialogs.answers = {true, false};
  add({"Anna", "new"});

  EXPECT_EQ(dialogs.shown, (std::vector<MessageBox>{kModifyQuestion, kModifyQuestion}));
  EXPECT_EQ(mobilesAtSecondQuestion,
            (std::vector<QString>{"old", "new", "old", "old", "old"}));
  // A match never appends, so NextNo stays 6 after the no.
  EXPECT_EQ(window.book().NextNo, 6);
  EXPECT_EQ(recordAt(window.book(), 2)[1], "new");
  EXPECT_EQ(recordAt(window.book(), 5)[1], "old");
}

// A selected row at or after NextNo turns off the name comparison.
class SelectedEmptyRowTest : public CommandsTest, public ::testing::WithParamInterface<int> {};

// After two records NextNo is 3, so rows 3, 7 and 100 are all empty rows at or after NextNo.
TEST_P(SelectedEmptyRowTest, AppendsAnExistingNameAgain) {
  add(kAnna);
  addNamed("Boris");
  selectRow(GetParam());
  // Clicking an empty row empties all six edits.
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
  add({"Anna", "555"});

  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window.book().NextNo, 4);
  EXPECT_EQ(recordAt(window.book(), 1), kAnnaRecord);
  EXPECT_EQ(recordAt(window.book(), 3), (Record{"Anna", "555", "", "", "", ""}));
}

INSTANTIATE_TEST_SUITE_P(RowsFromNextNo, SelectedEmptyRowTest, ::testing::Values(3, 7, 100));

// The stored name is cut to 15 characters, so typing the same 16 characters again finds no match
// and appends a second record without asking.
TEST_F(AddTest, NameOfSixteenCharactersNeverMatches) {
  addNamed("ABCDEFGHIJKLMNOP");
  addNamed("ABCDEFGHIJKLMNOP");

  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(records(window.book()), (std::vector<Record>(2, Record{"ABCDEFGHIJKLMNO"})));
}

// The comparison is case-sensitive: "anna" is appended as a new record.
TEST_F(AddTest, NameDifferingInCaseIsAnotherRecord) {
  add(kAnna);
  addNamed("anna");

  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window.book().NextNo, 3);
}

// With 100 records a new name is refused with no change at all, but a name already in the book is
// still asked about and modified in place.
TEST_F(AddTest, FullBookRefusesANewNameAndModifiesAnOldOne) {
  fillBook(100);
  PhoneBook before = window.book();
  addNamed("Zed");

  EXPECT_EQ(dialogs.shown, (std::vector<MessageBox>{{"Phone book is full", "Help",
                                                     MessageBox::Buttons::Ok, QMessageBox::NoIcon}}));
  EXPECT_TRUE(sameTable(window.book(), before));

  dialogs.answers = {true};
  add({"N100", "mobile"});
  // NextNo stays 101, the full value, because a modification appends nothing.
  EXPECT_EQ(window.book().NextNo, 101);
  EXPECT_EQ(recordAt(window.book(), 100), (Record{"N100", "mobile", "", "", "", ""}));
  EXPECT_EQ(grid()->cell(2, 100), "mobile");
}

struct MissingName {
  // The window button clicked: 1 adds, 2 deletes.
  int button;  // add or delete
  const char* name;
};

void PrintTo(const MissingName& c, std::ostream* out) {
  *out << "Button" << c.button << " with \"" << c.name << '"';
}

class MissingNameTest : public CommandsTest, public ::testing::WithParamInterface<MissingName> {};

// An empty or blank name stops both commands before the table is touched, and even delete leaves
// the edits as typed.
TEST_P(MissingNameTest, AsksForANameAndChangesNothing) {
  add(kAnna);
  PhoneBook before = window.book();
  const EditTexts typed = {GetParam().name, "1", "2", "3", "4", "5"};
  enter(typed);
  run(GetParam().button);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kInputName});
  EXPECT_TRUE(sameTable(window.book(), before));
  EXPECT_EQ(editTexts(), std::vector<QString>(typed.begin(), typed.end()));
}

INSTANTIATE_TEST_SUITE_P(AddAndDelete, MissingNameTest,
                         ::testing::Values(MissingName{1, ""}, MissingName{1, "   "},
                                           MissingName{2, ""}, MissingName{2, "   "}));

}  // namespace
}  // namespace mirvane
