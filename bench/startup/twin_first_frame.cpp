// Mirvane's first frame drawn by hand: one plain window whose one paint
// draws every text of that frame in the same fonts at the same places,
// and the frames and fills as plain rectangles. It pays for the font
// system, the glyphs and one frame and for nothing that widgets add: the
// limit that Mirvane's start-up is measured against.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "bench/startup/first_frame.h"
#include "ui/grid_columns.h"

namespace mirvane {
namespace {

enum class Look { Button, Group };

struct Caption {
  QRect rect;
  const char* text;
  Look look;
  int align;
};

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignCenter;

// Where Mirvane's window shows its texts before the first refresh: the
// data rows and the "No." column are still empty.
const Caption kCaptions[] = {
    {{415, 16, 120, 25}, "Добавить", Look::Button, kCentre},
    {{415, 56, 120, 25}, "Удалить", Look::Button, kCentre},
    {{415, 96, 120, 25}, "Сохранить", Look::Button, kCentre},
    {{550, 16, 120, 25}, "Открыть", Look::Button, kCentre},
    {{550, 56, 120, 25}, "Преобразовать", Look::Button, kCentre},
    {{550, 96, 120, 25}, "Очистить", Look::Button, kCentre},
    {{15, 6, 160, 16}, "Персональные данные", Look::Group, kLeft},
    {{13, 32, 88, 16}, "Ф.И.О.:", Look::Group, kLeft},
    {{13, 64, 88, 16}, "Мобильный:", Look::Group, kLeft},
    {{13, 96, 88, 16}, "Домашний:", Look::Group, kLeft},
    {{215, 32, 62, 16}, "E-mail:", Look::Group, kLeft},
    {{215, 64, 62, 16}, "ICQ:", Look::Group, kLeft},
    {{215, 96, 62, 16}, "Факс:", Look::Group, kLeft},
};

const QRect kEdits[] = {{105, 24, 105, 21}, {105, 56, 105, 21}, {105, 88, 105, 21},
                        {280, 24, 105, 21}, {280, 56, 105, 21}, {280, 88, 105, 21}};
const QRect kGroupFrame(5, 16, 399, 104);
const QRect kGrid(100, 128, 477, 171);
const QRect kCells(102, 130, 458, 168);  // inside the grid's frame, left of its scroll bar
const QRect kScrollBar(560, 130, 16, 168);
const QRect kCurrentCell(132, 154, 69, 23);
constexpr int kRowHeight = 24;
constexpr int kHeadingIndent = 4;

class Twin : public QWidget {
 public:
  Twin() { resize(680, 310); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window());
    p.setPen(pal.dark().color());
    p.drawRect(kGroupFrame);
    for (const Caption& caption : kCaptions)
      if (caption.look == Look::Button) p.drawRect(caption.rect.adjusted(0, 0, -1, -1));
    for (const QRect& edit : kEdits) {
      p.fillRect(edit, pal.base());
      p.drawRect(edit.adjusted(0, 0, -1, -1));
    }
    drawGrid(p, pal);
    drawHeadings(p, pal);
    drawCaptions(p);
  }

 private:
  void drawGrid(QPainter& p, const QPalette& pal) {
    p.fillRect(kCells, pal.base());
    p.fillRect(kCells.left(), kCells.top(), kCells.width(), kRowHeight, pal.button());
    p.fillRect(kCells.left(), kCells.top(), kColumnWidths[0], kCells.height(), pal.button());
    p.fillRect(kCurrentCell, pal.highlight());
    p.fillRect(kScrollBar, pal.button());
    p.setPen(pal.mid().color());
    int right = kCells.left();
    for (int width : kColumnWidths) {
      right += width;
      p.drawLine(right - 1, kCells.top(), right - 1, kCells.bottom());
    }
    for (int y = kCells.top() + kRowHeight; y < kCells.bottom(); y += kRowHeight)
      p.drawLine(kCells.left(), y - 1, right - 1, y - 1);
    p.setPen(pal.dark().color());
    p.drawRect(kGrid);
  }

  void drawHeadings(QPainter& p, const QPalette& pal) {
    p.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    p.setPen(pal.windowText().color());
    int left = kCells.left();
    for (std::size_t col = 0; col < kColumnWidths.size(); ++col) {
      QRect rect(left + kHeadingIndent, kCells.top(), kColumnWidths[col] - kHeadingIndent,
                 kRowHeight);
      p.drawText(rect, kLeft, QString::fromLatin1(kHeadings[col]));
      left += kColumnWidths[col];
    }
  }

  void drawCaptions(QPainter& p) {
    p.setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    for (const Caption& caption : kCaptions) {
      p.setPen(caption.look == Look::Button ? QColor(0, 255, 255) : QColor(0, 0, 255));
      p.drawText(caption.rect, caption.align, QString::fromUtf8(caption.text));
    }
  }
};

}  // namespace
}  // namespace mirvane

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mirvane::Twin window;
  mirvane::firstFrameHook(argc, argv)(window);
  window.show();
  return app.exec();
}
