#include "ui/tform1.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "storage/phonebook_file.h"
#include "storage/text_export.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/grid_columns.h"
#include "ui_tform1.h"

namespace mirvane {

static_assert(kColumnWidths.size() == StringGrid::kColumns);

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
    saveBook(book_, kBookFileName);
    inform(QStringLiteral("Success save"));
  });
}

void TForm1::Button5Click() {
  std::optional<QString> chosen = dialogs_.chooseBookFile(*this);
  if (!chosen) return;
  QFileInfo file(*chosen);
  std::string path = QFile::encodeName(file.absoluteFilePath()).toStdString();
  // The open dialog leaves its folder as the current one, where the next
  // save and export go.
  QDir::setCurrent(file.absolutePath());
  guarded([this, &path] {
    openBook(path, book_);
    updateString();
  });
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
