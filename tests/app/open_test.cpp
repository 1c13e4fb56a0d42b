// Each format the window opens, by each way the desktop hands a file over:
// the open dialog, the command line and a drop, in the program's real run
// with Qt's own dialogs. Each case starts the program afresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/run.h"
#include "book/table.h"
#include "tests/support/contact_samples.h"
#include "ui/tform1.h"

namespace mirvane {

void PrintTo(const SampleFile& file, std::ostream* out) { *out << file.name; }

namespace {

namespace fs = std::filesystem;

enum class Way { Dialog, CommandLine, Drop };

struct Shown {
  QString text;
  QString caption;
  QMessageBox::Icon icon;
  int filled;  // records in the table while it was up
};

// What the program did, seen from inside its run.
struct Seen {
  std::vector<SampleContact> records;
  std::vector<Shown> boxes;
  fs::path folder;
  QString title;  // the application's
  QString windowTitle;
  int status = -1;
};

std::vector<SampleContact> recordsOf(const PhoneBook& book) {
  std::vector<SampleContact> records;
  for (int slot = 1; slot < book.NextNo; ++slot) {
    SampleContact record;
    for (Field field : kFields)
      record[static_cast<std::size_t>(field)] = std::string(fieldText(book, slot, field));
    records.push_back(record);
  }
  return records;
}

// Types the path into the real open dialog, as a user does, and notes
// every message box before closing it with OK.
void answerModals(TForm1& window, const QString& path, Seen& seen) {
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, [&window, path, &seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.boxes.push_back({box->text(), box->windowTitle(), box->icon(),
                            window.book().NextNo - 1});
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    }
  });
  timer->start(10);
}

void drop(TForm1& window, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QPoint spot = window.rect().center();
  QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent dropped(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &dropped);
}

// Runs the program from `folder`, hands it `path` the chosen way, and
// closes the window once the open and any box it showed are done.
Seen runWith(Way way, const QString& path) {
  Seen seen;
  QByteArray file = QFile::encodeName(path);
  char name[] = "mirvane";
  char* argv[] = {name, way == Way::CommandLine ? file.data() : nullptr, nullptr};
  int argc = way == Way::CommandLine ? 2 : 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The look at the book waits for any box of the open to be answered.
  std::function<void(TForm1&)> look = [&](TForm1& window) {
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(10, &window, [&] { look(window); });
      return;
    }
    seen.records = recordsOf(window.book());
    seen.folder = fs::current_path();
    window.close();
  };
  seen.status = runMirvane(argc, argv, [&](QWidget& shown) {
    auto& window = static_cast<TForm1&>(shown);
    seen.title = QApplication::applicationName();
    seen.windowTitle = shown.windowTitle();
    answerModals(window, path, seen);
    // Queued before the command line's open, so the look comes one turn later.
    QTimer::singleShot(0, &window, [&window, way, path, &look] {
      if (way == Way::Dialog)
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button5")),
                          Qt::LeftButton);
      if (way == Way::Drop) drop(window, path);
      QTimer::singleShot(0, &window, [&] { look(window); });
    });
    QTimer::singleShot(20000, qApp, [] {
      ADD_FAILURE() << "the program still runs after 20 s";
      QApplication::exit(1);
    });
  });
  return seen;
}

class OpenTest : public ::testing::TestWithParam<std::tuple<SampleFile, Way>> {
 protected:
  OpenTest() { QDir::setCurrent(scratch.path()); }
  ~OpenTest() override { QDir::setCurrent(startFolder); }

  fs::path at(const char* relative) const {
    return fs::path(scratch.path().toStdString()) / relative;
  }

  QString startFolder = QDir::currentPath();
  QTemporaryDir scratch;
};

TEST_P(OpenTest, FillsTheTableAndMovesTheFolder) {
  const auto& [file, way] = GetParam();
  fs::create_directory(at("phone"));
  writeSample(at("phone") / file.name, file.bytes);
  Seen seen = runWith(way, QString::fromStdString((at("phone") / file.name).string()));

  EXPECT_EQ(seen.status, 0);
  EXPECT_EQ(seen.records, kSampleContacts);
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().text.toStdString();
  EXPECT_TRUE(fs::equivalent(seen.folder, at("phone")));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<SampleFile, Way>>& info) {
  static const char* const kWays[] = {"Dialog", "CommandLine", "Drop"};
  std::string name = std::get<0>(info.param).name;
  return name.substr(name.find('.') + 1) + "_" + kWays[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(FormatsAndWays, OpenTest,
                         ::testing::Combine(::testing::ValuesIn(kSampleFiles),
                                            ::testing::Values(Way::Dialog, Way::CommandLine,
                                                              Way::Drop)),
                         caseName);

// The command line's file meets the same boxes as a chosen one once the
// window is up: the loss box under the window's caption, the error report
// under the application's title.
TEST_F(OpenTest, TheCommandLinesFileShowsTheBoxesOfTheOpen) {
  fs::create_directory(at("phone"));
  writeSample(at("phone/many.vcf"), numberedCards(101));
  Seen many = runWith(Way::CommandLine, QString::fromStdString(at("phone/many.vcf").string()));
  Seen missing = runWith(Way::CommandLine, QStringLiteral("missing.csv"));

  ASSERT_EQ(many.boxes.size(), 1u);
  EXPECT_EQ(many.boxes[0].text, "Only the first 100 of 101 contacts were opened.");
  EXPECT_EQ(many.boxes[0].caption, many.windowTitle);
  EXPECT_EQ(many.boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(many.boxes[0].filled, 100);
  ASSERT_EQ(missing.boxes.size(), 1u);
  EXPECT_EQ(missing.boxes[0].text, "File not found.");
  EXPECT_EQ(missing.boxes[0].caption, missing.title);
  EXPECT_EQ(missing.boxes[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(missing.records.empty());
  EXPECT_EQ(missing.status, 0);
}

}  // namespace
}  // namespace mirvane
