// A grid of 7 columns and 101 rows of texts. Row 0 and column 0 are fixed:
// they hold headings and row numbers, stay in place while the grid
// scrolls and never become current. Before the current cell moves to a
// data cell, selectCell is raised, and a handler may refuse the move.
//
// Moves come only from a plain left click, a keyboard move and the mouse
// wheel; Shift-clicks and drags mark a block of cells and leave the
// current cell where it is.
#pragma once

#include <QModelIndex>
#include <QTableView>
#include <optional>

#include "ui/grid_cells.h"

namespace mirvane {

class StringGrid : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kColumns = GridCells::kColumns;
  static constexpr int kRows = GridCells::kRows;

  explicit StringGrid(QWidget* parent = nullptr);

  QString cell(int col, int row) const;
  void setCell(int col, int row, const QString& text);

  int colWidth(int col) const;
  void setColWidth(int col, int width);

  // The current data cell as (column, row) of the grid.
  QPoint currentCell() const;

 signals:
  void selectCell(int col, int row, bool& canSelect);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The keys that move the current cell, and how.
  static std::optional<CursorAction> cursorAction(int key);
  bool moveTo(const QModelIndex& target);
  void markBlock(const QModelIndex& from, const QModelIndex& to);

  GridCells* cells_;
  QWidget* corner_;
  QModelIndex anchor_;  // where the marked block starts
  bool dragging_ = false;
  int wheelRemainder_ = 0;
};

}  // namespace mirvane
