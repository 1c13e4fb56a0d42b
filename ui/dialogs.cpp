#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QGuiApplication>

namespace mirvane {
namespace {

// The phone book first and chosen; a phone's or a mail service's contacts
// after it.
QStringList openFilters() {
  return {QStringLiteral("Bin files (*.bin)"), QStringLiteral("vCard files (*.vcf)"),
          QStringLiteral("CSV files (*.csv)")};
}

// Enter in the file name field accepts the dialog while its completion
// list may still be up; a list left open outlives the dialog and takes
// the user's next click.
void closeCompletionLists(QFileDialog& dialog) {
  for (QCompleter* completer : dialog.findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
}

// Modal to the window that asks. Qt's Wayland plugin draws no title bar,
// and so no caption, on a window-modal dialog; the program has one window,
// so there a dialog modal to the application is the same to the user.
Qt::WindowModality modalToWindow() {
  bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  return wayland ? Qt::ApplicationModal : Qt::WindowModal;
}

}  // namespace

bool QtDialogs::show(QWidget& window, const MessageBox& box) {
  bool yesNo = box.buttons == MessageBox::Buttons::YesNo;
  QMessageBox dialog(box.icon, box.caption, box.text,
                     yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, &window);
  dialog.setWindowModality(modalToWindow());
  // Texts quote what files hold, which is never markup.
  dialog.setTextFormat(Qt::PlainText);
  dialog.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
  return dialog.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::chooseFile(QWidget& window) {
  // Made on first use, so that start-up does not pay for it.
  if (!OpenDialog1) {
    OpenDialog1 = new QFileDialog(&window);
    OpenDialog1->setWindowModality(modalToWindow());
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);  // a typed, missing name is reported later
  }
  const QStringList filters = openFilters();
  OpenDialog1->setNameFilters(filters);
  OpenDialog1->selectNameFilter(filters.constFirst());
  if (!lastFile_.isEmpty()) OpenDialog1->selectFile(lastFile_);
  int result = OpenDialog1->exec();
  closeCompletionLists(*OpenDialog1);
  if (result != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return std::nullopt;
  lastFile_ = OpenDialog1->selectedFiles().constFirst();
  return lastFile_;
}

MessageBox information(const QString& text, const QString& caption) {
  return {text, caption, MessageBox::Buttons::Ok, QMessageBox::NoIcon};
}

MessageBox question(const QString& text, const QString& caption) {
  return {text, caption, MessageBox::Buttons::YesNo, QMessageBox::NoIcon};
}

MessageBox errorReport(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  return {text, QApplication::applicationName(), MessageBox::Buttons::Ok, QMessageBox::Critical};
}

}  // namespace mirvane
