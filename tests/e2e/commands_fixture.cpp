/*
 * Drives the window as a user would: text goes in through simulated key events, commands through
 * button clicks. Each command run through run() is followed by the table invariant and grid
 * checks, so any test built on these helpers checks both after every add, delete or other click.
 */
#include "tests/e2e/commands_fixture.h"

#include <QTest>

namespace mirvane {

void PrintTo(const MessageBox& box, std::ostream* out) {
  *out << "{\"" << box.text.toStdString() << "\", caption \"" << box.caption.toStdString()
       << "\", " << (box.buttons == MessageBox::Buttons::Ok ? "OK" : "Yes/No") << ", icon "
       << static_cast<int>(box.icon) << "}";
}

// Checks only after the click returns, so states inside a command are seen only through
// dialogs.onShow.
void CommandsTest::run(int buttonNumber) {
  click(buttonNumber);
  checkTableAndGrid();
}

void CommandsTest::checkTableAndGrid() {
  EXPECT_TRUE(tableInvariantHolds(window.book()));
  EXPECT_TRUE(gridShowsBook(*grid(), window.book()));
}

void CommandsTest::typeText(int editNumber, const QString& text) {
  // Empties the edit first, so the keys replace the old text instead of adding to it.
  type(editNumber, QString());
  QLineEdit* field = edit(editNumber);
  for (QChar ch : text) {
    // ASCII goes through keyClick as a key; other characters are sent as a key event carrying the
    // text with no key code, which is how a keyboard in that layout delivers them.
    if (ch.unicode() < 128)
      QTest::keyClick(field, ch.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

void CommandsTest::enter(const EditTexts& texts) {
  // Edits 1 to 6 take the fields in order: name, mobile, telephone, e-mail, QQ, fax.
  for (int n = 1; n <= 6; ++n) typeText(n, texts[n - 1]);
}

void CommandsTest::add(const EditTexts& texts) {
  enter(texts);
  run(1);
}

void CommandsTest::addNamed(const QString& name) { add({name}); }

void CommandsTest::fillBook(int count) {
  // Starts at the current NextNo, so existing records count toward `count`: with 2 records,
  // fillBook(5) adds N003, N004 and N005.
  for (int n = window.book().NextNo; n <= count; ++n) addNamed(numberedName(n));
  ASSERT_EQ(window.book().NextNo, count + 1);
}

QString CommandsTest::numberedName(int n) {
  // Pads to three digits, so 7 gives N007 and 100 gives N100.
  return QStringLiteral("N%1").arg(n, 3, 10, QLatin1Char('0'));
}

void CommandsTest::selectRow(int row) {
  clickCell(1, row);
  // Clicking the name cell of a row makes that row the selection.
  ASSERT_EQ(window.book().SelectedNo, row);
}

}  // namespace mirvane
