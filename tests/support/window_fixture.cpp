#include "tests/support/window_fixture.h"

#include <QTest>

namespace mirvane {

bool ScriptedDialogs::show(QWidget&, const MessageBox& box) {
  shown.push_back(box);
  if (onShow) onShow(box);
  if (box.buttons == MessageBox::Buttons::Ok) return false;
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << box.text.toStdString();
    return false;
  }
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<QString> ScriptedDialogs::chooseFile(QWidget&) {
  ++fileDialogRuns;
  if (files.empty()) {
    ADD_FAILURE() << "unexpected open dialog";
    return std::nullopt;
  }
  std::optional<QString> file = files.front();
  files.pop_front();
  return file;
}

WindowTest::WindowTest() {
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

QLineEdit* WindowTest::edit(int n) const {
  return window.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n));
}

QPushButton* WindowTest::button(int n) const {
  return window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(n));
}

StringGrid* WindowTest::grid() const {
  return window.findChild<StringGrid*>(QStringLiteral("StringGrid1"));
}

void WindowTest::click(int buttonNumber) {
  QTest::mouseClick(button(buttonNumber), Qt::LeftButton);
}

void WindowTest::type(int editNumber, const QString& text) {
  QLineEdit* field = edit(editNumber);
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

QRect WindowTest::cellRect(int col, int row) const {
  StringGrid* g = grid();
  if (row > 0 && col > 0) {
    QModelIndex index = g->model()->index(row - 1, col - 1);
    g->scrollTo(index);
    return g->visualRect(index);
  }
  return {};
}

void WindowTest::clickCell(int col, int row, Qt::KeyboardModifiers modifiers) {
  QRect rect = cellRect(col, row);
  ASSERT_TRUE(rect.isValid()) << "no data cell at " << col << "," << row;
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

std::vector<QString> WindowTest::editTexts() const {
  std::vector<QString> texts;
  for (int n = 1; n <= 6; ++n) texts.push_back(edit(n)->text());
  return texts;
}

}  // namespace mirvane
