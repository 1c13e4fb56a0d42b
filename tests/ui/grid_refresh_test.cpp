// The refresh rewrites every data row from the table after a change:
// numbers in the "No." column, each field whole, and empty fields empty.
#include <QScrollBar>

#include "tests/ui/grid_fixture.h"

namespace mirvane {
namespace {

const QString kTel31 = "8 (495) 555-01-99 ext. 12345678";  // a home number at full length

using GridRefreshTest = GridTest;

TEST_F(GridRefreshTest, NumbersEveryRowFilledOrEmpty) {
  addContact({"Anna"});
  for (int row = 1; row <= 100; ++row) EXPECT_EQ(grid()->cell(0, row), QString::number(row));
  EXPECT_EQ(grid()->model()->headerData(99, Qt::Vertical).toString(), "100");
  EXPECT_EQ(grid()->cell(1, 1), "Anna");
  for (int row = 2; row <= 100; ++row) EXPECT_EQ(rowCells(row), RowTexts{}) << row;
}

TEST_F(GridRefreshTest, ShowsEachFieldAsStored) {
  addContact({"  Anna  ", "8 900 555 0101", kTel31, "anna@example.org", "123456", "0198"});
  EXPECT_EQ(rowCells(1),
            (RowTexts{"Anna", "8 900 555 0101", kTel31, "anna@example.org", "123456", "0198"}));
}

TEST_F(GridRefreshTest, ShowsAFieldCutToItsCapacity) {
  addContact({"Anna", "", kTel31 + "9"});
  EXPECT_EQ(grid()->cell(3, 1), kTel31);
}

TEST_F(GridRefreshTest, EmptiesACellWhoseFieldWasEmptied) {
  addContact({"Anna", "8 900 555 0101", kTel31});
  dialogs.answers.push_back(true);
  addContact({"Anna", "", "", "anna@example.org"});
  EXPECT_EQ(rowCells(1), (RowTexts{"Anna", "", "", "anna@example.org", "", ""}));
}

// The user's place in the grid survives a change that someone else made.
TEST_F(GridRefreshTest, KeepsCurrentCellScrollAndSelection) {
  addContact({"Anna"});
  clickCell(3, 60);
  int scrolled = grid()->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  type(1, "Boris");
  type(3, kTel31);
  selected.clear();
  click(1);
  EXPECT_EQ(grid()->cell(1, 2), "Boris");
  EXPECT_EQ(current(), QPoint(3, 60));
  EXPECT_EQ(grid()->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(window.book().SelectedNo, 60);
  EXPECT_EQ(editTexts(), (std::vector<QString>{"Boris", "", kTel31, "", "", ""}));
}

}  // namespace
}  // namespace mirvane
