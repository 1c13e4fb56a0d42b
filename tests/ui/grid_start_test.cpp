// The grid as the window creates it: header row, column widths, empty data
// rows, the first data cell current, and no way to change a cell or a size.
#include <QHeaderView>
#include <QTest>

#include "tests/ui/grid_fixture.h"

namespace mirvane {
namespace {

const char* const kHeadings[] = {"No.", "Name", "Mobile", "Tel", "E_mail", "QQ", "Fax"};
constexpr int kColumnWidths[] = {30, 70, 70, 80, 80, 60, 60};

// What the grid draws in a cell, as opposed to what it stores.
QString shownText(const StringGrid* grid, int col, int row) {
  const QAbstractItemModel* model = grid->model();
  if (row == 0 && col > 0) return model->headerData(col - 1, Qt::Horizontal).toString();
  if (col == 0 && row > 0) return model->headerData(row - 1, Qt::Vertical).toString();
  return model->index(row - 1, col - 1).data().toString();
}

using GridStartTest = GridTest;

TEST_F(GridStartTest, HeaderRowNamesTheColumns) {
  for (int col = 0; col < 7; ++col) EXPECT_EQ(grid()->cell(col, 0), kHeadings[col]);
  for (int col = 1; col < 7; ++col) EXPECT_EQ(shownText(grid(), col, 0), kHeadings[col]);
}

TEST_F(GridStartTest, ColumnsHaveTheirWidthsAndRowsAre24High) {
  for (int col = 0; col < 7; ++col) EXPECT_EQ(grid()->colWidth(col), kColumnWidths[col]) << col;
  EXPECT_EQ(grid()->verticalHeader()->width(), 30);
  EXPECT_EQ(grid()->horizontalHeader()->height(), 24);
  for (int row = 0; row < 100; ++row) EXPECT_EQ(grid()->rowHeight(row), 24) << row + 1;
}

TEST_F(GridStartTest, DataRowsAreEmptyNumberColumnIncluded) {
  for (int row = 1; row <= 100; ++row)
    for (int col = 0; col < 7; ++col) {
      EXPECT_EQ(grid()->cell(col, row), "") << col << "," << row;
      EXPECT_EQ(shownText(grid(), col, row), "") << col << "," << row;
    }
}

TEST_F(GridStartTest, FirstDataCellIsCurrentWithoutASelection) {
  EXPECT_EQ(current(), QPoint(1, 1));
  EXPECT_EQ(window.book().SelectedNo, 0);
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
}

TEST_F(GridStartTest, TypingDoesNotEditACell) {
  addContact({"Anna", "8 900 555 0101"});
  clickCell(2, 1);
  for (Qt::Key key : {Qt::Key_F2, Qt::Key_X, Qt::Key_Return, Qt::Key_Backspace})
    QTest::keyClick(grid(), key);
  QTest::keyClicks(grid(), "9");
  doubleClickCell(2, 1);
  EXPECT_TRUE(grid()->viewport()->findChildren<QWidget*>().isEmpty()) << "an editor opened";
  EXPECT_EQ(grid()->cell(2, 1), "8 900 555 0101");
  EXPECT_EQ(current(), QPoint(2, 1));
}

struct HeaderDrag {
  const char* what;
  bool horizontal;
};

class GridSizeTest : public GridTest, public ::testing::WithParamInterface<HeaderDrag> {};

// Drags the border after the first section of a header 40 pixels on.
TEST_P(GridSizeTest, MouseCannotResizeColumnsOrRows) {
  QHeaderView* header = GetParam().horizontal ? grid()->horizontalHeader()
                                              : grid()->verticalHeader();
  int border = header->sectionSize(0) - 1;
  QPoint from = GetParam().horizontal ? QPoint(border, 10) : QPoint(10, border);
  QPoint to = from + (GetParam().horizontal ? QPoint(40, 0) : QPoint(0, 40));
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(header->viewport(), to);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
  for (int col = 0; col < 7; ++col) EXPECT_EQ(grid()->colWidth(col), kColumnWidths[col]) << col;
  EXPECT_EQ(grid()->rowHeight(0), 24);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSizeTest,
                         ::testing::Values(HeaderDrag{"Columns", true}, HeaderDrag{"Rows", false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace mirvane
