// The window's one way to talk to the user outside itself: message boxes
// and the open-file dialog. Tests put answers in; the program shows Qt's.
#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

class QFileDialog;

namespace mirvane {

struct MessageBox {
  enum class Buttons { Ok, YesNo };  // Yes is the default of a question

  QString text;
  QString caption;
  Buttons buttons = Buttons::Ok;
  QMessageBox::Icon icon = QMessageBox::NoIcon;

  bool operator==(const MessageBox&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Modal; true when the user answers Yes (or closes an OK box).
  virtual bool show(const MessageBox& box) = 0;

  // The phone book file that the user picks, or nothing when cancelled.
  virtual std::optional<QString> chooseBookFile() = 0;
};

class QtDialogs : public Dialogs {
 public:
  QtDialogs();
  ~QtDialogs() override;

  bool show(const MessageBox& box) override;
  std::optional<QString> chooseBookFile() override;

 private:
  QFileDialog* OpenDialog1;  // kept, so that it remembers the last file
  QString lastFile_;
};

// The messages the window shows.
MessageBox information(const QString& text);
MessageBox question(const QString& text, const QString& caption = QStringLiteral("Help"));

// A failure that ended a command: its message with a full stop, under the
// application's title, with the stop icon.
MessageBox errorReport(const QString& message);

}  // namespace mirvane
