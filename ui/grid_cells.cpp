#include "ui/grid_cells.h"

namespace mirvane {

void GridCells::setText(int col, int row, const QString& text) {
  QString& cell = texts_[row][col];
  if (cell == text) return;
  cell = text;
  if (row == 0 && col > 0)
    emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  else if (col == 0 && row > 0)
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  else if (row > 0)
    emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1), {Qt::DisplayRole});
}

int GridCells::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kRows - 1;
}

int GridCells::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns - 1;
}

QVariant GridCells::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return texts_[index.row() + 1][index.column() + 1];
}

QVariant GridCells::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? texts_[0][section + 1] : texts_[section + 1][0];
}

Qt::ItemFlags GridCells::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace mirvane
