// Deleting contacts by name and clearing the edit fields through the window.
#include <string>
#include <vector>

#include "tests/e2e/commands_fixture.h"

namespace mirvane {
namespace {

using DeleteTest = CommandsTest;

// The first field of each record, in slot order.
std::vector<std::string> names(const PhoneBook& book) {
  std::vector<std::string> all;
  for (const Record& record : records(book)) all.push_back(record[0]);
  return all;
}

// What a delete question saw: NextNo and the mobile column at the moment the dialog was shown.
struct Question {
  int nextNo;
  std::vector<QString> mobiles;  // grid rows 1..7
};

bool operator==(const Question& a, const Question& b) {
  return a.nextNo == b.nextNo && a.mobiles == b.mobiles;
}

void PrintTo(const Question& question, std::ostream* out) {
  *out << "NextNo " << question.nextNo << ", mobiles";
  for (const QString& mobile : question.mobiles) *out << " \"" << mobile.toStdString() << "\"";
}

TEST_F(DeleteTest, AsksForEachRecordOfTheNameAndShowsEachRemovalAtOnce) {
  // Anna ends up in slots 2, 4 and 5, with mobiles m2, m4 and m5.
  selectRow(50);  // lets one name be added several times
  const char* kNames[] = {"Olga", "Anna", "Boris", "Anna", "Anna", "Vera"};
  for (int n = 1; n <= 6; ++n) add({kNames[n - 1], QStringLiteral("m%1").arg(n)});

  std::vector<Question> questions;
  dialogs.onShow = [&](const MessageBox&) {
    // Runs while each question is open, so the invariants must hold between removals too.
    checkTableAndGrid();
    questions.push_back({window.book().NextNo, gridColumn(*grid(), 2, 7)});
  };
  // Trace: the first yes removes m2 and moves the rest up (NextNo 7 to 6); the no keeps m4, now in
  // slot 3; the last yes removes m5 from slot 4, leaving NextNo 5.
  dialogs.answers = {true, false, true};
  type(1, "Anna");
  run(2);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>(3, kDeleteQuestion));
  const std::vector<QString> afterFirstYes = {"m1", "m3", "m4", "m5", "m6", "", ""};
  // The second and third snapshots match because the no changed nothing between them.
  EXPECT_EQ(questions, (std::vector<Question>{{7, {"m1", "m2", "m3", "m4", "m5", "m6", ""}},
                                              {6, afterFirstYes},
                                              {6, afterFirstYes}}));
  EXPECT_EQ(records(window.book()), (std::vector<Record>{{"Olga", "m1"},
                                                         {"Boris", "m3"},
                                                         {"Anna", "m4"},
                                                         {"Vera", "m6"}}));
  EXPECT_EQ(window.book().NextNo, 5);
  // Deleting leaves the selected row as it was.
  EXPECT_EQ(window.book().SelectedNo, 50);
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
}

// After a removal the next record stands in the same slot and is asked
// about there.
TEST_F(DeleteTest, AsksAboutRecordsThatMoveUpIntoTheRemovedSlot) {
  // Every yes moves the next Anna up into slot 2, where she is asked about again: three questions,
  // one slot.
  selectRow(50);
  for (const char* name : {"Olga", "Anna", "Anna", "Anna"}) addNamed(name);
  dialogs.answers = {true, true, true};
  type(1, "Anna");
  run(2);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>(3, kDeleteQuestion));
  EXPECT_EQ(names(window.book()), std::vector<std::string>{"Olga"});
}

// After the first slot goes, each later record moves up one slot, so N100 ends up in row 99.
TEST_F(DeleteTest, RemovingTheFirstOfAFullBookMovesTheRestUp) {
  fillBook(100);
  dialogs.answers = {true};
  type(1, "N001");
  run(2);

  ASSERT_EQ(dialogs.shown, std::vector<MessageBox>{kDeleteQuestion});
  std::vector<std::string> expected;
  for (int n = 2; n <= 100; ++n) expected.push_back(numberedName(n).toStdString());
  EXPECT_EQ(names(window.book()), expected);
  EXPECT_EQ(grid()->cell(1, 99), "N100");
}

struct Lookup {
  const char* typed;
  std::vector<std::string> namesLeft;
};

void PrintTo(const Lookup& lookup, std::ostream* out) { *out << '"' << lookup.typed << '"'; }

class DeleteLookupTest : public CommandsTest, public ::testing::WithParamInterface<Lookup> {};

// A record goes only if its stored name equals the trimmed typed name exactly; the edits are
// emptied whether or not anything was found.
TEST_P(DeleteLookupTest, FindsTheTrimmedNameExactlyAndEmptiesTheEdits) {
  add({"Anna", "1", "2", "3", "4", "5"});
  addNamed("ABCDEFGHIJKLMNOP");  // stored as its first 15 characters
  dialogs.answers = {true};
  enter({GetParam().typed, "a", "b", "c", "d", "e"});
  run(2);

  const std::vector<std::string>& left = GetParam().namesLeft;
  // One question per removed record: 2 records at the start minus those left.
  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>(2 - left.size(), kDeleteQuestion));
  EXPECT_EQ(names(window.book()), left);
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeleteLookupTest,
    ::testing::Values(Lookup{"  Anna  ", {"ABCDEFGHIJKLMNO"}},
                      Lookup{"ABCDEFGHIJKLMNO", {"Anna"}},
                      Lookup{"anna", {"Anna", "ABCDEFGHIJKLMNO"}},
                      Lookup{"Ann", {"Anna", "ABCDEFGHIJKLMNO"}},
                      Lookup{"ABCDEFGHIJKLMNOP", {"Anna", "ABCDEFGHIJKLMNO"}}));

TEST_F(DeleteTest, RemovingTheOnlyRecordLeavesNumberedEmptyRows) {
  addNamed("Anna");
  dialogs.answers = {true};
  // The add left "Anna" in edit 1, so the delete needs no typing.
  run(2);

  EXPECT_EQ(window.book().NextNo, 1);
  // The refresh after the removal keeps all rows numbered while their cells are empty.
  EXPECT_EQ(grid()->cell(0, 1), "1");
  EXPECT_EQ(grid()->cell(1, 1), "");
}

using ClearTest = CommandsTest;

// Clear (button 7) empties the edits and shows no dialog, without refreshing the grid or touching
// the table.
TEST_F(ClearTest, EmptiesTheEditsAndRenamesTheAddButtonForGood) {
  enter({"Anna", "1", "2", "3", "4", "5"});
  run(7);

  EXPECT_EQ(editTexts(), std::vector<QString>(6));
  EXPECT_EQ(button(1)->text(), "Add");
  EXPECT_EQ(grid()->cell(0, 1), "");  // no refresh
  EXPECT_EQ(window.book().NextNo, 1);

  addNamed("Anna");
  EXPECT_EQ(window.book().NextNo, 2);
  EXPECT_EQ(button(1)->text(), "Add");
  dialogs.answers = {true};
  // The add left "Anna" in edit 1, so this delete removes her; the one dialog in the whole test is
  // its question.
  run(2);
  run(7);
  EXPECT_EQ(button(1)->text(), "Add");
  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kDeleteQuestion});
}

}  // namespace
}  // namespace mirvane
