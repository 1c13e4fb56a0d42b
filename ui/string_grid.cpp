#include "ui/string_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QWheelEvent>
#include <optional>

#include "ui/cell_painter.h"

namespace mirvane {
namespace {

constexpr int kRowHeight = 24;

// The fixed row and column. Their thickness is set, not measured: Qt would
// otherwise lay out the text of every section to size them.
class FixedHeader : public QHeaderView {
 public:
  FixedHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
    setSectionResizeMode(Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(0);
  }

  QSize sizeHint() const override {
    return orientation() == Qt::Horizontal ? QSize(length(), minimumHeight())
                                           : QSize(minimumWidth(), length());
  }
};

}  // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), cells_(new GridCells(this)) {
  setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
  setVerticalHeader(new FixedHeader(Qt::Vertical, this));
  setModel(cells_);
  setItemDelegate(new CellPainter(this));
  setEditTriggers(NoEditTriggers);
  setTabKeyNavigation(false);
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(SelectItems);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  setFocusPolicy(Qt::StrongFocus);

  horizontalHeader()->setFixedHeight(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);

  // The corner is the fixed cell of row 0, column 0; QTableView leaves it blank.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);

  selectionModel()->setCurrentIndex(cells_->index(0, 0), QItemSelectionModel::ClearAndSelect);
  anchor_ = currentIndex();
}

// The keys that move the current cell, and how.
std::optional<QAbstractItemView::CursorAction> StringGrid::cursorAction(int key) {
  switch (key) {
    case Qt::Key_Up: return MoveUp;
    case Qt::Key_Down: return MoveDown;
    case Qt::Key_Left: return MoveLeft;
    case Qt::Key_Right: return MoveRight;
    case Qt::Key_PageUp: return MovePageUp;
    case Qt::Key_PageDown: return MovePageDown;
    case Qt::Key_Home: return MoveHome;
    case Qt::Key_End: return MoveEnd;
    default: return std::nullopt;
  }
}

QString StringGrid::cell(int col, int row) const { return cells_->text(col, row); }

void StringGrid::setCell(int col, int row, const QString& text) {
  cells_->setText(col, row, text);
  if (col == 0 && row == 0 && corner_) corner_->update();
}

int StringGrid::colWidth(int col) const {
  return col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
}

void StringGrid::setColWidth(int col, int width) {
  if (col == 0)
    verticalHeader()->setFixedWidth(width);
  else
    setColumnWidth(col - 1, width);
}

QPoint StringGrid::currentCell() const {
  QModelIndex current = currentIndex();
  return {current.column() + 1, current.row() + 1};
}

bool StringGrid::moveTo(const QModelIndex& target) {
  bool canSelect = true;
  emit selectCell(target.column() + 1, target.row() + 1, canSelect);
  if (!canSelect) return false;
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
  anchor_ = target;
  return true;
}

void StringGrid::markBlock(const QModelIndex& from, const QModelIndex& to) {
  if (!from.isValid() || !to.isValid()) return;
  selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  QModelIndex target = indexAt(event->position().toPoint());
  if (!target.isValid()) return;
  if (event->modifiers() & Qt::ShiftModifier) {
    markBlock(anchor_, target);
    return;
  }
  dragging_ = moveTo(target);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton))
    markBlock(anchor_, indexAt(event->position().toPoint()));
}

void StringGrid::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// The second click of a double-click moves nothing.
void StringGrid::mouseDoubleClickEvent(QMouseEvent*) {}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  std::optional<CursorAction> action = cursorAction(event->key());
  if (!action) {
    event->ignore();
    return;
  }
  QModelIndex target = moveCursor(*action, event->modifiers());
  if (!target.isValid() || target == currentIndex()) return;
  QModelIndex blockStart = anchor_;
  if (moveTo(target) && (event->modifiers() & Qt::ShiftModifier)) {
    anchor_ = blockStart;
    markBlock(anchor_, target);
  }
}

// While the grid has the focus, each step of the wheel moves one row.
void StringGrid::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  wheelRemainder_ += event->angleDelta().y();
  for (; wheelRemainder_ >= 120; wheelRemainder_ -= 120)
    if (currentIndex().row() > 0) moveTo(currentIndex().siblingAtRow(currentIndex().row() - 1));
  for (; wheelRemainder_ <= -120; wheelRemainder_ += 120)
    if (currentIndex().row() < kRows - 2)
      moveTo(currentIndex().siblingAtRow(currentIndex().row() + 1));
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != corner_ || event->type() != QEvent::Paint)
    return QTableView::eventFilter(watched, event);
  QStylePainter painter(corner_);
  QStyleOptionHeader option;
  option.initFrom(corner_);
  option.state |= QStyle::State_Enabled;  // the corner is disabled as a button, not as a cell
  option.palette = horizontalHeader()->palette();  // a disabled widget's own would grey the text
  option.rect = corner_->rect();
  option.text = cell(0, 0);
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.position = QStyleOptionHeader::OnlyOneSection;
  painter.drawControl(QStyle::CE_Header, option);
  return true;
}

}  // namespace mirvane
