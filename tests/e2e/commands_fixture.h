// The window driven as a user would, with the table and the grid checked
// after every command.
#pragma once

#include <QString>
#include <array>
#include <ostream>

#include "tests/e2e/book_checks.h"
#include "tests/support/window_fixture.h"

namespace mirvane {

using EditTexts = std::array<QString, kFieldCount>;

inline const MessageBox kInputName{QStringLiteral("Please input name"), QStringLiteral("Help"),
                                   MessageBox::Buttons::Ok, QMessageBox::NoIcon};
inline const MessageBox kModifyQuestion{QStringLiteral("Are you modify record?"),
                                        QStringLiteral("help"), MessageBox::Buttons::YesNo,
                                        QMessageBox::NoIcon};
inline const MessageBox kDeleteQuestion{QStringLiteral("Are you delete record?"),
                                        QStringLiteral("Help"), MessageBox::Buttons::YesNo,
                                        QMessageBox::NoIcon};

void PrintTo(const MessageBox& box, std::ostream* out);

class CommandsTest : public WindowTest {
 protected:
  // Clicks a command's button, then checks the table and the grid.
  void run(int buttonNumber);
  void checkTableAndGrid();

  // Types any text, Cyrillic too, as a keyboard with that layout would.
  void typeText(int editNumber, const QString& text);
  void enter(const EditTexts& texts);  // types into Edit1..Edit6
  void add(const EditTexts& texts);
  void addNamed(const QString& name);  // the other five fields empty

  // Appends records named N001, N002, ... up to `count` records.
  void fillBook(int count);
  static QString numberedName(int n);

  void selectRow(int row);
};

}  // namespace mirvane
