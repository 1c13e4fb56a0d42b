#include "ui/tform1.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <exception>
#include <filesystem>

#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/text_export.h"
#include "storage/whole_file.h"
#include "ui/contact_files.h"
#include "ui/dialogs.h"
#include "ui/grid_columns.h"
#include "ui/import_report.h"
#include "ui/qt_text.h"
#include "ui/save_merge.h"
#include "ui_tform1.h"

namespace mirvane {

static_assert(kColumnWidths.size() == StringGrid::kColumns);

// How often the window looks whether another program saved its book.
constexpr int kWatchMilliseconds = 500;

TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), dialogs_(dialogs) {
  ui->setupUi(this);
  // A program's main window, so the desktop lists it and Qt ends the program
  // when it closes; the frame offers only the close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  edits_ = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6};

  connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(ui->Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(ui->StringGrid1, &StringGrid::selectCell, this, &TForm1::StringGrid1SelectCell);
  // A file dropped on an edit field opens like one dropped on the window.
  for (QLineEdit* edit : edits_) edit->installEventFilter(this);
  // A look at the file's stamp rather than inotify: it sees a file renamed
  // over the old one and one rewritten in place alike, a folder made anew,
  // and a book on a network file system, whose other machines' writes
  // inotify never reports.
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, &TForm1::takeUpSavedBook);
  watch->start(kWatchMilliseconds);
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  book_.NextNo = 1;
  for (int col = 0; col < StringGrid::kColumns; ++col) {
    ui->StringGrid1->setColWidth(col, kColumnWidths[col]);
    ui->StringGrid1->setCell(col, 0, QString::fromLatin1(kHeadings[col]));
  }
}

void TForm1::updateString() {
  StringGrid* grid = ui->StringGrid1;
  for (int row = 1; row <= kSlotCount; ++row) {
    grid->setCell(0, row, QString::number(row));
    for (Field field : kFields)
      grid->setCell(static_cast<int>(field) + 1, row, fromCodePage(fieldText(book_, row, field)));
  }
}

void TForm1::StringGrid1SelectCell(int, int ARow, bool&) {
  std::array<QString, kFieldCount> texts;
  for (std::size_t i = 0; i < kFieldCount; ++i)
    texts[i] = ui->StringGrid1->cell(static_cast<int>(i) + 1, ARow);
  setEditTexts(texts);
  // Every data row's "No." is its own number, also before the first refresh
  // has written it.
  book_.SelectedNo = ARow;
}

void TForm1::Button1Click() {
  AddResult result = addOrModify(
      book_, editTexts(), [this] { return ask(QStringLiteral("Are you modify record?"), QStringLiteral("help")); },
      [this] { updateString(); });
  if (result == AddResult::NameMissing) inform(QStringLiteral("Please input name"));
  if (result == AddResult::BookFull) inform(QStringLiteral("Phone book is full"));
}

void TForm1::Button2Click() {
  DeleteResult result = deleteByName(
      book_, toCodePage(ui->Edit1->text()),
      [this] { return ask(QStringLiteral("Are you delete record?"), QStringLiteral("Help")); },
      [this] { updateString(); });
  if (result == DeleteResult::NameMissing) {
    inform(QStringLiteral("Please input name"));
    return;
  }
  setEditTexts({});
}

void TForm1::Button7Click() {
  setEditTexts({});
  ui->Button1->setText(QStringLiteral("Add"));
}

void TForm1::Button4Click() {
  guarded([this] {
    SaveMerge merge;
    if (std::optional<ReadBook> theirs = savedElsewhere(kBookFileName)) {
      merge = mergeOnSave(
          {.base = *knownFiles_.bookOf(kBookFileName), .ours = book_, .theirs = theirs->book});
      if (!merge.book) {
        dialogs_.show(*this, errorReport(overflowText(merge)));
        return;
      }
    }
    const PhoneBook& saved = merge.book ? *merge.book : book_;
    rememberBook(kBookFileName, saveBook(saved, kBookFileName), saved);
    if (merge.book) showBook(*merge.book);
    inform(savedText(merge));
  });
}

// Only while the window holds nothing of its own that the file lacks, and
// never inside a command, which may be waiting for a box. Twice a second,
// an unchanged file costs a look at its stamp and nothing more.
void TForm1::takeUpSavedBook() {
  if (bookPath_.empty() || QApplication::activeModalWidget()) return;
  if (!knownFiles_.changedSince(bookPath_) || holdsUnsavedChange()) return;
  if (std::optional<ReadBook> read = savedElsewhere(bookPath_)) {
    rememberBook(bookPath_, read->stamp, read->book);
    showBook(read->book);
  }
}

// A file gone or unreadable since holds nothing to keep: the next save
// writes it whole.
std::optional<TForm1::ReadBook> TForm1::savedElsewhere(const std::string& path) const {
  if (!knownFiles_.changedSince(path)) return std::nullopt;
  ReadBook read;
  try {
    read.stamp = openBook(path, read.book);
  } catch (const IoError&) {
    return std::nullopt;
  }
  return read;
}

void TForm1::rememberBook(const std::string& path, const FileStamp& stamp, const PhoneBook& book) {
  knownFiles_.remember(path, stamp, book);
  bookPath_ = std::filesystem::absolute(path);
}

bool TForm1::holdsUnsavedChange() const {
  std::optional<PhoneBook> known = knownFiles_.bookOf(bookPath_);
  return !known || encodeBook(*known) != encodeBook(book_);
}

// The edit fields stay, and so does the selected row, unless the contact
// it held is gone: an add would then append without comparing names.
void TForm1::showBook(const PhoneBook& book) {
  if (book_.SelectedNo < book_.NextNo && book_.SelectedNo >= book.NextNo) book_.SelectedNo = 0;
  book_.Contacts = book.Contacts;
  book_.NextNo = book.NextNo;
  updateString();
}

void TForm1::Button5Click() {
  if (std::optional<QString> chosen = dialogs_.chooseFile(*this)) openFile(*chosen);
}

void TForm1::openFile(const QString& chosen) {
  QFileInfo file(chosen);
  std::string path = QFile::encodeName(file.absoluteFilePath()).toStdString();
  // The open dialog leaves its folder as the current one, where the next
  // save and export go.
  QDir::setCurrent(file.absolutePath());
  if (std::optional<ContactFormat> format = contactFormatOf(chosen)) {
    openContacts(path, file.fileName(), *format);
    return;
  }
  guarded([this, &path] {
    FileStamp stamp = openBook(path, book_);
    rememberBook(path, stamp, book_);
    updateString();
  });
}

// The table changes only once the whole file has been read.
void TForm1::openContacts(const std::string& path, const QString& name, ContactFormat format) {
  std::optional<Import> read;
  try {
    read = importContacts(readWholeFile(path), format);
  } catch (const FormatError& error) {
    dialogs_.show(*this, errorReport(formatErrorText(name, error)));
  } catch (const std::exception& error) {
    dialogs_.show(*this, errorReport(QString::fromLocal8Bit(error.what())));
  }
  if (!read) return;
  takeContacts(*read);
  QString lost = lossText(name, *read);
  // What did not arrive, under the caption of the window that opened it.
  if (!lost.isEmpty()) dialogs_.show(*this, information(lost, windowTitle()));
}

// Like the open of a phone book file, this keeps the selected row's number.
void TForm1::takeContacts(const Import& read) {
  book_.Contacts = read.book.Contacts;
  book_.NextNo = read.book.NextNo;
  updateString();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (droppableFile(*event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TForm1::dropEvent(QDropEvent* event) {
  std::optional<QString> file = droppableFile(*event->mimeData());
  if (!file) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // After the drop has ended, so that the program it came from is not
  // held while a box of the open is up.
  QMetaObject::invokeMethod(this, [this, path = *file] { openFile(path); }, Qt::QueuedConnection);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // A link or text is the field's to take, as any line edit takes it.
      if (!droppableFile(*static_cast<QDropEvent*>(event)->mimeData())) break;
      if (event->type() == QEvent::Drop)
        dropEvent(static_cast<QDropEvent*>(event));
      else
        dragMoveEvent(static_cast<QDragMoveEvent*>(event));
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::Button6Click() {
  guarded([this] {
    exportBook(book_, kExportFileName);
    inform(QStringLiteral("Success export "));
  });
}

ContactTexts TForm1::editTexts() const {
  ContactTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = toCodePage(edits_[i]->text());
  return texts;
}

void TForm1::setEditTexts(const std::array<QString, kFieldCount>& texts) {
  for (std::size_t i = 0; i < kFieldCount; ++i) edits_[i]->setText(texts[i]);
}

bool TForm1::ask(const QString& text, const QString& caption) {
  return dialogs_.show(*this, question(text, caption));
}

void TForm1::inform(const QString& text) { dialogs_.show(*this, information(text)); }

template <typename Command>
void TForm1::guarded(Command command) {
  try {
    command();
  } catch (const std::exception& error) {
    dialogs_.show(*this, errorReport(QString::fromLocal8Bit(error.what())));
  }
}

}  // namespace mirvane
