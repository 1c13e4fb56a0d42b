// The error report's wording, and the real QMessageBox that shows the
// window's boxes: caption, text, icon, buttons, default and the answer.
#include <QApplication>
#include <QPushButton>
#include <functional>

#include <gtest/gtest.h>

#include "tests/ui/modal_dialog.h"
#include "ui/dialogs.h"

namespace mirvane {
namespace {

// Gives the application a known title for one test.
class TitledTest : public ::testing::Test {
 protected:
  TitledTest() : saved_(QApplication::applicationName()) {
    QApplication::setApplicationName("Phonebook");
  }
  ~TitledTest() override { QApplication::setApplicationName(saved_); }

 private:
  QString saved_;
};

struct ReportCase {
  const char* message;
  const char* text;
};

// A full stop follows only a last character that sorts after '.'.
const ReportCase kReports[] = {
    {"File not found", "File not found."},
    {"I/O error 28", "I/O error 28."},
    {"'' is not a valid integer value", "'' is not a valid integer value."},
    {"Read beyond end of file.", "Read beyond end of file."},
    {"Path ends in /", "Path ends in /."},
    {"Ends in a dash -", "Ends in a dash -"},
    {"Ends in a blank ", "Ends in a blank "},
    {"Ends in a comma,", "Ends in a comma,"},
    {"Ends in Cyrillic я", "Ends in Cyrillic я."},
    {"", ""},
};

class ErrorReportTest : public TitledTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ErrorReportTest, EndsTheMessageWithAFullStopUnderTheTitle) {
  MessageBox box = errorReport(QString::fromUtf8(GetParam().message));
  EXPECT_EQ(box.text, QString::fromUtf8(GetParam().text));
  EXPECT_EQ(box.caption, "Phonebook");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, MessageBox::Buttons::Ok);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ErrorReportTest, ::testing::ValuesIn(kReports));

// Looks at the box, then presses one of its buttons; with no button to
// press it closes the box the way a desktop may, without a button.
void whenBoxIsUp(std::function<void(QMessageBox&)> look, QMessageBox::StandardButton press) {
  whenModalIsUp<QMessageBox>([=](QMessageBox& box) {
    look(box);
    if (press == QMessageBox::NoButton) {
      box.reject();
    } else if (QAbstractButton* button = box.button(press)) {
      button->click();
    } else {
      ADD_FAILURE() << "the box has no button " << press;
      box.reject();
    }
  });
}

struct ShownCase {
  const char* name;
  MessageBox box;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::StandardButton press;
  bool answer;
};

const ShownCase kShown[] = {
    {"QuestionYes", question("Are you modify record?", "help"),
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes, true},
    {"QuestionNo", question("Are you delete record?"), QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Yes, QMessageBox::No, false},
    {"QuestionClosedWithoutAnAnswer", question("Are you delete record?"),
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoButton, false},
    {"Information", information("Success export "), QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::Ok, false},
    // Texts quote what contact files hold, markup included.
    {"LossReport", information("Line 3: contact \"<b>Anna</b>\" cut\nand 2 more", "Mirvane"),
     QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, false},
};

class ShownBoxTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownBoxTest, ShowsExactlyWhatWasAskedAndReturnsTheAnswer) {
  const ShownCase& c = GetParam();
  QWidget window;
  whenBoxIsUp(
      [&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_EQ(box.windowModality(), Qt::WindowModal);
        EXPECT_EQ(box.windowTitle(), c.box.caption);
        EXPECT_EQ(box.text(), c.box.text);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), c.buttons);
        EXPECT_EQ(box.defaultButton(), box.button(c.defaultButton));
      },
      c.press);
  QtDialogs dialogs;
  EXPECT_EQ(dialogs.show(window, c.box), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ShownBoxTest, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

using ShownErrorTest = TitledTest;

TEST_F(ShownErrorTest, CarriesTheStopIconAndOneOkButton) {
  whenBoxIsUp(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Phonebook");
        EXPECT_EQ(box.text(), "File access denied.");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
      },
      QMessageBox::Ok);
  QWidget window;
  QtDialogs dialogs;
  dialogs.show(window, errorReport("File access denied"));
}

}  // namespace
}  // namespace mirvane
