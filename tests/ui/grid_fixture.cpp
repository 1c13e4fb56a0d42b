/*
 * Fixture methods for grid tests: the constructor logs the column and row of every selectCell
 * signal into selected, and helpers enter a contact, double-click a cell and read a row's six data
 * cells.
 */
#include "tests/ui/grid_fixture.h"

#include <QTest>

namespace mirvane {

GridTest::GridTest() {
  QObject::connect(grid(), &StringGrid::selectCell, grid(),
                   [this](int col, int row, bool&) { selected.push_back({col, row}); });
}

void GridTest::addContact(const RowTexts& texts) {
  // Text n goes to field n, from 1 to 6, before click(1).
  for (int n = 1; n <= 6; ++n) type(n, texts[n - 1]);
  click(1);
}

void GridTest::doubleClickCell(int col, int row) {
  QPoint at = cellRect(col, row).center();
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
}

RowTexts GridTest::rowCells(int row) const {
  RowTexts cells;
  // Data columns start at 1, so column col fills cells[col - 1].
  for (int col = 1; col <= 6; ++col) cells[col - 1] = grid()->cell(col, row);
  return cells;
}

}  // namespace mirvane
