// The main window: six edit fields, six buttons and the grid that shows
// the phone book. Each handler reads the fields, runs one command on the
// table and shows the result; failures end at the handler's edge.
//
// The controls keep the names they had in the first program, so:
//   Button1  "Добавить"       add the fields as a contact, or modify those of that name (asks)
//   Button2  "Удалить"        delete the contacts of the name typed (asks for each)
//   Button4  "Сохранить"      save the book to Mirvane.bin, merging what another program saved
//   Button5  "Открыть"        open a phone book, vCard or CSV file
//   Button6  "Преобразовать"  export the book as text to mirvane.txt
//   Button7  "Очистить"       empty the fields (Button1 then reads "Add")
//   StringGrid1               the book; selecting a row copies it to the fields
// There is no Button3.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "book/commands.h"
#include "book/table.h"
#include "storage/file_stamp.h"
#include "storage/known_files.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
namespace Ui {
class TForm1;
}

namespace mirvane {

class Dialogs;
enum class ContactFormat;
struct Import;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  const PhoneBook& book() const { return book_; }

  // Opens a phone book, vCard or CSV file as if it were chosen in the open
  // dialog: from the command line and from a drop.
  void openFile(const QString& path);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void Button1Click();
  void Button4Click();
  void FormCreate();
  void Button6Click();
  void StringGrid1SelectCell(int ACol, int ARow, bool& CanSelect);
  void Button5Click();
  void Button7Click();
  void Button2Click();
  void updateString();
  void takeUpSavedBook();

 private:
  struct ReadBook {
    FileStamp stamp;
    PhoneBook book;
  };

  void openContacts(const std::string& path, const QString& name, ContactFormat format);
  void takeContacts(const Import& read);
  std::optional<ReadBook> savedElsewhere(const std::string& path) const;
  void rememberBook(const std::string& path, const FileStamp& stamp, const PhoneBook& book);
  bool holdsUnsavedChange() const;
  void showBook(const PhoneBook& book);
  ContactTexts editTexts() const;
  void setEditTexts(const std::array<QString, kFieldCount>& texts);
  bool ask(const QString& text, const QString& caption);
  void inform(const QString& text);
  template <typename Command>
  void guarded(Command command);

  std::unique_ptr<Ui::TForm1> ui;
  Dialogs& dialogs_;
  std::array<QLineEdit*, kFieldCount> edits_;
  PhoneBook book_;
  KnownFiles knownFiles_;
  std::string bookPath_;  // the book file opened or saved last, by its full path
};

}  // namespace mirvane
