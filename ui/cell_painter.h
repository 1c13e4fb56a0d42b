// Draws a data cell's text from 2 pixels in from its top-left corner, cut
// at the cell's edges rather than shortened with an ellipsis.
#pragma once

#include <QStyledItemDelegate>

namespace mirvane {

class CellPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace mirvane
