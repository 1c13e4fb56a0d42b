// The whole program in its own event loop, with Qt's real dialogs answered
// by a timer: no dialog's closing may end the program, and closing the
// window must; another program's save never changes the table while a
// command waits for a box. Runs the real run of main(), so it has a process
// of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app/run.h"
#include "storage/phonebook_file.h"
#include "tests/book/book_builder.h"
#include "ui/tform1.h"

namespace mirvane {
namespace {

// Answers each modal dialog that comes up with the next queued answer.
class Answers {
 public:
  using Answer = std::function<void(QWidget&)>;

  Answers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerModal(); });
    timer_.start(10);
  }

  void queue(Answer answer) { queue_.push_back(std::move(answer)); }
  bool allGiven() const { return queue_.empty(); }

 private:
  // An answer may wait in an event loop of its own; meanwhile the box it
  // answers is still up.
  void answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (answering_ || !modal || !modal->isVisible() || queue_.empty()) return;
    Answer answer = std::move(queue_.front());
    queue_.pop_front();
    answering_ = true;
    answer(*modal);
    answering_ = false;
  }

  QTimer timer_;
  std::deque<Answer> queue_;
  bool answering_ = false;
};

Answers::Answer cancelOpen() {
  return [](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr) << "expected the open dialog";
    dialog->reject();
  };
}

Answers::Answer openFile(const QString& path) {
  return [path](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr) << "expected the open dialog";
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
  };
}

Answers::Answer press(QMessageBox::StandardButton button) {
  return [button](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr) << "expected a message box";
    box->button(button)->click();
  };
}

// Another program saves the book while a box is up, and the window looks
// at the file several times before the box is answered.
Answers::Answer savedMeanwhile(const QString& path, Answers::Answer answer) {
  return [path, answer](QWidget& modal) {
    saveBook(bookOfNames({"Boris", "Vera", "Zed"}), path.toStdString());
    QTest::qWait(1500);
    answer(modal);
  };
}

// The user's steps, each run from the event loop; the next one runs only if
// the loop still runs after the last. After the steps, the window closes.
class Script {
 public:
  explicit Script(QString twoAnnas) : twoAnnas_(std::move(twoAnnas)) {}

  void start(TForm1& window) {
    window_ = &window;
    answers_ = std::make_unique<Answers>();
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed,
                     [this] { closedEarly = done < kSteps; });
    QTimer::singleShot(0, qApp, [this] { next(); });
  }

  static constexpr int kSteps = 4;
  int done = 0;
  bool windowClosed = false;
  bool closedEarly = false;

 private:
  void next() {
    if (done == kSteps) {
      EXPECT_TRUE(answers_->allGiven());
      answers_.reset();
      windowClosed = true;
      window_->close();
      return;
    }
    step(done);
    ++done;
    QTimer::singleShot(0, qApp, [this] { next(); });
  }

  void step(int n) {
    switch (n) {
      case 0:
        answers_->queue(cancelOpen());
        click("Button5");
        break;
      case 1:
        answers_->queue(openFile(twoAnnas_));
        click("Button5");
        EXPECT_EQ(window_->book().NextNo, 3);
        break;
      case 2:
        window_->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Anna"));
        answers_->queue(savedMeanwhile(twoAnnas_, press(QMessageBox::Yes)));
        answers_->queue(press(QMessageBox::Yes));
        click("Button2");
        EXPECT_EQ(window_->book().NextNo, 1) << "both questions were answered Yes";
        break;
      case 3:
        QApplication::setActiveWindow(nullptr);
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        answers_->queue(press(QMessageBox::Ok));  // "Please input name"
        click("Button1");
        break;
    }
  }

  void click(const char* button) {
    QTest::mouseClick(window_->findChild<QPushButton*>(QString::fromLatin1(button)),
                      Qt::LeftButton);
  }

  QString twoAnnas_;
  TForm1* window_ = nullptr;
  std::unique_ptr<Answers> answers_;
};

TEST(EventLoopTest, OnlyClosingTheWindowEndsTheProgram) {
  QTemporaryDir folder;
  const QString twoAnnas = folder.filePath("two.bin");
  saveBook(bookOfNames({"Anna", "Anna"}), twoAnnas.toStdString());
  Script script(twoAnnas);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "mirvane";
  char* argv[] = {name, nullptr};
  int status = runMirvane(argc, argv, [&script](QWidget& window) {
    script.start(static_cast<TForm1&>(window));
    // A window whose closing does not end the program fails here.
    QTimer::singleShot(20000, qApp, [] {
      ADD_FAILURE() << "the event loop still runs after 20 s";
      QApplication::exit(1);
    });
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(script.done, Script::kSteps)
      << "the program ended after " << script.done << " of " << Script::kSteps << " steps";
  EXPECT_TRUE(script.windowClosed);
  EXPECT_FALSE(script.closedEarly) << "Qt took a dialog's closing for the last window's";
}

}  // namespace
}  // namespace mirvane
