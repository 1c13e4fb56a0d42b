#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace mirvane {

QtDialogs::QtDialogs() : OpenDialog1(nullptr) {}

QtDialogs::~QtDialogs() { delete OpenDialog1; }

bool QtDialogs::show(const MessageBox& box) {
  bool yesNo = box.buttons == MessageBox::Buttons::YesNo;
  QMessageBox dialog(box.icon, box.caption, box.text,
                     yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                     QApplication::activeWindow());
  dialog.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
  return dialog.exec() != QMessageBox::No;
}

std::optional<QString> QtDialogs::chooseBookFile() {
  // Made on first use, so that start-up does not pay for it.
  if (!OpenDialog1) {
    OpenDialog1 = new QFileDialog;
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);  // a typed, missing name is reported later
  }
  OpenDialog1->setNameFilter(QStringLiteral("Bin files (*.bin)"));
  if (!lastFile_.isEmpty()) OpenDialog1->selectFile(lastFile_);
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
    return std::nullopt;
  lastFile_ = OpenDialog1->selectedFiles().constFirst();
  return lastFile_;
}

MessageBox information(const QString& text) {
  return {text, QStringLiteral("Help"), MessageBox::Buttons::Ok, QMessageBox::NoIcon};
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
