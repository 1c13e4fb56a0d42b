// A main window with scripted dialogs, and the user's ways of reaching it.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/dialogs.h"
#include "ui/string_grid.h"
#include "ui/tform1.h"

namespace mirvane {

// Records every message box and answers it from a queue; a question with
// no queued answer fails the test. Runs `onShow`, if set, while a box is up.
class ScriptedDialogs : public Dialogs {
 public:
  bool show(QWidget& window, const MessageBox& box) override;
  std::optional<QString> chooseFile(QWidget& window) override;

  std::vector<MessageBox> shown;
  std::deque<bool> answers;                     // for Yes/No questions
  std::deque<std::optional<QString>> files;     // for the open dialog
  std::function<void(const MessageBox&)> onShow;
  int fileDialogRuns = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();

  QLineEdit* edit(int n) const;      // Edit1 .. Edit6
  QPushButton* button(int n) const;  // Button1, Button2, Button4 .. Button7
  StringGrid* grid() const;

  void click(int buttonNumber);
  // Replaces an edit field's text by typing, as the user would.
  void type(int editNumber, const QString& text);
  void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  QRect cellRect(int col, int row) const;  // in the grid's viewport

  // The six edit fields' texts.
  std::vector<QString> editTexts() const;

  ScriptedDialogs dialogs;
  TForm1 window{dialogs};
};

}  // namespace mirvane
