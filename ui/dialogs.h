// The window's one way to talk to the user outside itself: message boxes
// and the open-file dialog. Tests put answers in; the program shows Qt's.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace mirvane {

struct MessageBox {
  enum class Buttons { Ok, YesNo };  // Yes is the default of a question

  QString text;
  QString caption;
  Buttons buttons = Buttons::Ok;
  QMessageBox::Icon icon = QMessageBox::NoIcon;

  bool operator==(const MessageBox&) const = default;
};

// Every dialog is modal to the window that asks. A parentless dialog would
// count as a window of its own, and Qt ends the program when it closes.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // True only when the user answers Yes; an OK box, however it closes,
  // and a question closed any other way give false.
  virtual bool show(QWidget& window, const MessageBox& box) = 0;

  // The file that the user picks to open, a phone book or a vCard or CSV
  // file, or nothing when cancelled.
  virtual std::optional<QString> chooseFile(QWidget& window) = 0;
};

class QtDialogs : public Dialogs {
 public:
  bool show(QWidget& window, const MessageBox& box) override;
  std::optional<QString> chooseFile(QWidget& window) override;

 private:
  // Kept, so that it remembers the last file; the window owns it.
  QPointer<QFileDialog> OpenDialog1;
  QString lastFile_;
};

// The messages the window shows.
MessageBox information(const QString& text, const QString& caption = QStringLiteral("Help"));
MessageBox question(const QString& text, const QString& caption = QStringLiteral("Help"));


// A failure that ended a command: its message with a full stop, under the
// application's title, with the stop icon.
MessageBox errorReport(const QString& message);

}  // namespace mirvane
