// The window with a log of every select-cell event its grid raises, and
// the user's way of putting a record into the book.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <vector>

#include "tests/support/window_fixture.h"

namespace mirvane {

using RowTexts = std::array<QString, 6>;  // Name, Mobile, Tel, E_mail, QQ, Fax

class GridTest : public WindowTest {
 protected:
  GridTest();

  // Types the six texts into the edit fields and clicks "Добавить".
  void addContact(const RowTexts& texts);

  // Press, release, press again as a double-click, release: what the
  // system delivers for a double-click.
  void doubleClickCell(int col, int row);

  // The six data cells of a grid row.
  RowTexts rowCells(int row) const;

  QPoint current() const { return grid()->currentCell(); }

  std::vector<QPoint> selected;  // (column, row) of each select-cell event
};

}  // namespace mirvane
