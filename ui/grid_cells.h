// The texts of a StringGrid. Data rows and columns become the model's
// items; row 0 and column 0 become its header sections.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>

namespace mirvane {

class GridCells : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 7;
  static constexpr int kRows = 101;

  using QAbstractTableModel::QAbstractTableModel;

  const QString& text(int col, int row) const { return texts_[row][col]; }
  void setText(int col, int row, const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::array<std::array<QString, kColumns>, kRows> texts_;
};

}  // namespace mirvane
