// A phone's contacts opened in the window: the loss box, broken files, and
// what a drop refuses. Every way in and format is tried in the real run.
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "tests/e2e/commands_fixture.h"
#include "tests/support/contact_samples.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One contact added before several tests, so a failed or refused open has a non-empty book and a
// grid row that can be seen to stay as they were.
const EditTexts kZed = {"Zed", "1", "", "", "", ""};

// The box a failed open must raise: the report as text, the application name as caption, a lone Ok
// and the Critical icon. The loss boxes below differ, taking the window title and no icon.
MessageBox errorBox(const QString& text) {
  return {text, QCoreApplication::applicationName(), MessageBox::Buttons::Ok,
          QMessageBox::Critical};
}

// Splits a box's text at each '\n' so matchers check it line by line; an empty text gives one
// empty entry.
std::vector<std::string> lines(const MessageBox& box) {
  std::vector<std::string> lines;
  for (const QString& line : box.text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

class OpenContactsTest : public CommandsTest {
 protected:
  OpenContactsTest() {
    // The current folder is process-wide and an open moves it to the chosen file's folder, so each
    // test starts in the scratch folder, with phone/ inside as the place files are opened from.
    QDir::setCurrent(scratch.path());
    fs::create_directory(at("phone"));
  }
  // Runs before scratch is destroyed, so the process leaves the temporary folder before it is
  // removed.
  ~OpenContactsTest() override { QDir::setCurrent(startFolder); }

  // Absolute path under the scratch folder; at("") names the scratch folder itself.
  std::string at(const std::string& relative) const {
    return (fs::path(scratch.path().toStdString()) / relative).string();
  }

  // Writes the bytes, queues that path as the file the open dialog returns, then runs button 5,
  // the command these tests open files with.
  void open(const std::string& relative, const std::string& bytes) {
    writeSample(at(relative), bytes);
    dialogs.files = {QString::fromStdString(at(relative))};
    run(5);
  }

  // The box after the open, checked to come once the table is filled.
  MessageBox openWithBox(const std::string& relative, const std::string& bytes) {
    // Stays -1 when no box comes, so the check below fails in that case too.
    int filledWhenShown = -1;
    // NextNo is one past the last filled row, so this records the row count at the moment the box
    // appears.
    dialogs.onShow = [&](const MessageBox&) { filledWhenShown = window.book().NextNo - 1; };
    open(relative, bytes);
    // Cleared before filledWhenShown goes out of scope, so a later box cannot write through the
    // dangling reference.
    dialogs.onShow = nullptr;
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // Equal counts mean the table was already filled when the box came, not filled after it
    // closed.
    EXPECT_EQ(filledWhenShown, window.book().NextNo - 1);
    // An empty box when none came, so the caller's checks fail instead of reading an empty vector.
    return dialogs.shown.empty() ? MessageBox{} : dialogs.shown.front();
  }

  bool currentFolderIs(const std::string& relative) const {
    // fs::equivalent compares the folders themselves, so the trailing separator at("") gives, or
    // another spelling of the path, still matches.
    return fs::equivalent(fs::current_path(), at(relative));
  }

  // Member initializers run before the constructor body, so this holds the folder in effect before
  // the fixture changes it.
  QString startFolder = QDir::currentPath();
  QTemporaryDir scratch;
};

TEST_F(OpenContactsTest, MoreThanAHundredKeepsTheFirstAndSaysSo) {
  add(kZed);
  // 120 cards against a book holding Zed: the open replaces the book rather than appending,
  // keeping cards 1 to 100.
  MessageBox box = openWithBox("phone/all.vcf", numberedCards(120));

  EXPECT_EQ(box, (MessageBox{"Only the first 100 of 120 contacts were opened.",
                             window.windowTitle(), MessageBox::Buttons::Ok,
                             QMessageBox::NoIcon}));
  // 100 contacts stored, so the next free number is 101.
  EXPECT_EQ(window.book().NextNo, 101);
  EXPECT_EQ(recordAt(window.book(), 100)[0], "Contact 100");
  EXPECT_TRUE(currentFolderIs("phone"));
}

// A name longer than the field is cut, and a card with nothing to name it
// by is left out: the box names each, with its line, after the file's own
// heading.
TEST_F(OpenContactsTest, WhatWasCutOrLeftOutIsListed) {
  std::string cards = cardsNamed({"Anna", "Konstantin Konstantinopolsky"}) +
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:met in May\r\nEND:VCARD\r\n";
  MessageBox box = openWithBox("phone/cut.vcf", cards);

  EXPECT_EQ(box.caption, window.windowTitle());
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_THAT(lines(box),
              ElementsAre("Not everything in cut.vcf was opened as written:",
                          AllOf(StartsWith("Line 6: "), HasSubstr("\"Konstantin Kons\"")),
                          AllOf(StartsWith("Line 11: "), HasSubstr("no name"))));
  // The NOTE-only card is not stored, so two rows remain, the cut name in row 2.
  EXPECT_EQ(records(window.book()).size(), 2u);
  EXPECT_EQ(recordAt(window.book(), 2)[0], "Konstantin Kons");
}

// Two phones' exports joined with cat, one with its groups and an
// assistant's card: no contact takes another's number, and only the held
// card is named in the box.
TEST_F(OpenContactsTest, JoinedExportsKeepEachContactApart) {
  // Each export starts with its own bom, so the second lands right after the first card's
  // END:VCARD with no line break.
  const std::string bom = "\xEF\xBB\xBF";
  // Boss's AGENT holds a nested card with the assistant's number 3; the TEL;HOME:2 after the
  // nested END:VCARD still belongs to Boss. The group card is neither stored nor mentioned.
  std::string text = bom + "BEGIN:VCARD\r\nFN:Anna\r\nTEL;TYPE=cell:1\r\nEND:VCARD" + bom +
                     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\n"
                     "FN:Assistant\r\nTEL;CELL:3\r\nEND:VCARD\r\nTEL;HOME:2\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nKIND:group\r\nFN:Family\r\nEND:VCARD\r\n";
  MessageBox box = openWithBox("phone/joined.vcf", text);

  // Counting lines: 1 BEGIN, 2 FN:Anna, 3 TEL, 4 END with bom and BEGIN, 5 VERSION, 6 FN:Boss, 7
  // AGENT, 8 the nested BEGIN, the line the note names.
  EXPECT_THAT(lines(box), ElementsAre("Not everything in joined.vcf was opened as written:",
                                      "Line 8: contact \"Boss\": AGENT holds a card of its own; "
                                      "left out"));
  // Boss's home number 2 lands in Tel, and no contact takes the assistant's 3.
  EXPECT_EQ(records(window.book()),
            (std::vector<Record>{{"Anna", "1", "", "", "", ""}, {"Boss", "", "2", "", "", ""}}));
}

// A Western spreadsheet's CSV: its encoding is found, letters the book
// lacks keep their base letters, and a name cut at a blank loses it.
TEST_F(OpenContactsTest, AWesternFileReadsInItsOwnCodePage) {
  MessageBox box = openWithBox("phone/west.csv",
                               "Name,Mobile\r\nJ\xFCrgen Wei\xDF,1\r\nFran\xE7ois,2\r\n"
                               "Apple Computer AG,3\r\n");

  // The encoding note has no line and follows the heading. The book stores Windows-1251, so
  // Western letters it lacks become base letters, "ß" turning into two. "Apple Computer AG" cut to
  // 15 is "Apple Computer " and its trailing blank goes, leaving 14 characters.
  EXPECT_THAT(lines(box),
              ElementsAre("Not everything in west.csv was opened as written:",
                          "not UTF-8; read as Windows-1252",
                          "Line 2: contact \"Jürgen Weiß\": Name: letters not in Windows-1251 "
                          "stored as their base letters: \"ü\" as \"u\", \"ß\" as \"ss\"",
                          "Line 3: contact \"François\": Name: letters not in Windows-1251 stored "
                          "as their base letters: \"ç\" as \"c\"",
                          "Line 4: contact \"Apple Computer AG\": Name: cut to 15 characters: "
                          "\"Apple Computer\""));
  EXPECT_EQ(records(window.book()), (std::vector<Record>{{"Jurgen Weiss", "1", "", "", "", ""},
                                                         {"Francois", "2", "", "", "", ""},
                                                         {"Apple Computer", "3", "", "", "", ""}}));
}

TEST_F(OpenContactsTest, ManyLossesShowTheFirstFiveAndCountTheRest) {
  std::vector<std::string> names;
  // Every name is longer than 15 characters, so each of the 100 opened contacts gets a cut note;
  // the 8 cards past 100 are not opened and add none.
  for (int n = 101; n <= 208; ++n) names.push_back("Contact " + std::to_string(n) + " of many");
  MessageBox box = openWithBox("phone/long.vcf", cardsNamed(names));

  std::vector<std::string> shown = lines(box);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0], "Only the first 100 of 108 contacts were opened.");
  EXPECT_EQ(shown[1], "Not everything in long.vcf was opened as written:");
  for (int i = 0; i < 5; ++i)
    EXPECT_THAT(shown[2 + i], StartsWith("Line " + std::to_string(1 + 5 * i) + ": "));
  // 100 notes less the 5 shown leaves 95.
  EXPECT_EQ(shown[7], "and 95 more");
}

struct BrokenFile {
  const char* name;
  const char* bytes;  // nullptr: no such file
  // The whole text of the error box the open must raise.
  const char* report;
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

class BrokenFileTest : public OpenContactsTest, public ::testing::WithParamInterface<BrokenFile> {};

// The folder moves as for any chosen file; the book and the grid do not.
TEST_P(BrokenFileTest, IsReportedAndChangesNothing) {
  add(kZed);
  PhoneBook before = window.book();
  const BrokenFile& file = GetParam();
  // missing.vcf has no bytes, so no file is written and the dialog returns a path that does not
  // exist.
  if (file.bytes) writeSample(at(std::string("phone/") + file.name), file.bytes);
  dialogs.files = {QString::fromStdString(at(std::string("phone/") + file.name))};
  run(5);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{errorBox(file.report)});
  EXPECT_TRUE(sameTable(window.book(), before));
  // Row 1 of the grid still shows the contact added before the open.
  EXPECT_EQ(grid()->cell(1, 1), "Zed");
  EXPECT_TRUE(currentFolderIs("phone"));
}

// mail.VCF is taken as vCard by its upper-case extension yet has no BEGIN:VCARD; comma.csv has a
// comma inside an unquoted name, splitting it into four fields; a header alone counts as no
// contacts, like an empty or blank file.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenFile{"missing.vcf", nullptr, "File not found."},
        BrokenFile{"mail.VCF", "From: someone\r\nSubject: contacts\r\n",
                   "mail.VCF, line 1: expected BEGIN:VCARD."},
        BrokenFile{"sheet.csv", "Name,Mobile\r\n\"Anna,1\r\n",
                   "sheet.csv, line 2: a quoted field is not closed."},
        BrokenFile{"comma.csv", "Name,Mobile,Tel\r\nИванов, Пётр,+7 900,\r\nАнна,1,2\r\n",
                   "comma.csv, line 2: 4 fields where the header has 3."},
        // A file with no contact at all would empty the book.
        BrokenFile{"empty.vcf", "", "empty.vcf: holds no contacts."},
        BrokenFile{"blank.vcf", "\r\n  \r\n\r\n", "blank.vcf: holds no contacts."},
        BrokenFile{"empty.csv", "", "empty.csv: holds no contacts."},
        BrokenFile{"header.csv", "Name,Mobile,Tel,E_mail,QQ,Fax\r\n",
                   "header.csv: holds no contacts."}));

// Drags as a file manager, a browser and an editor make them.
struct Drag {
  const char* what;
  // Fills the drag's data; folder is the scratch folder, where the fixture wrote the files the
  // URLs point to.
  std::function<void(QMimeData&, const std::string& folder)> fill;
};

void PrintTo(const Drag& drag, std::ostream* out) { *out << drag.what; }

QUrl fileUrl(const std::string& folder, const char* name) {
  return QUrl::fromLocalFile(QString::fromStdString(folder + "/" + name));
}

// Sends a drag's entry and its drop to `target`; true when it took both.
bool dropOn(QWidget& target, const QMimeData& data) {
  // Centre of the widget, so the drop lands inside it whatever its size.
  QPoint spot = target.rect().center();
  // The entry goes first as in a real drag, and both are sent whatever the entry's outcome, so the
  // result is true only when both were taken.
  QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  // Lets work the drop queued run before the caller checks the book and boxes.
  QCoreApplication::processEvents();
  return enter.isAccepted() && drop.isAccepted();
}

class RefusedDropTest : public OpenContactsTest, public ::testing::WithParamInterface<Drag> {
 protected:
  RefusedDropTest() {
    // All sample files and a text file exist, so a refusal cannot come from a missing file.
    for (const SampleFile& file : kSampleFiles) writeSample(at(file.name), file.bytes);
    writeSample(at("notes.txt"), "Anna +79001234567\n");
    GetParam().fill(data, at(""));
  }

  // The folder must still be the scratch folder, since any open would move it to the file's
  // folder.
  void expectNothingOpened(const PhoneBook& before) {
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(sameTable(window.book(), before));
    EXPECT_TRUE(currentFolderIs(""));
  }

  QMimeData data;
};

TEST_P(RefusedDropTest, IsNotAcceptedAndChangesNothing) {
  add(kZed);
  PhoneBook before = window.book();
  EXPECT_FALSE(dropOn(window, data));
  expectNothingOpened(before);
  // Edit field 1 keeps its text, so the drop did not go in there as text either.
  EXPECT_EQ(edit(1)->text(), "Zed");
}

// Onto an edit field it goes in as text, as a plain line edit takes it.
TEST_P(RefusedDropTest, OnAnEditFieldGoesInAsText) {
  add(kZed);
  PhoneBook before = window.book();
  // Field 4 is cleared so any text the drop leaves in it shows.
  type(4, "");
  // A plain line edit with the same length limit and size is the measure: the edit field must take
  // or refuse the drag as it does and end with the same text.
  QLineEdit plain;
  plain.setMaxLength(edit(4)->maxLength());
  plain.resize(edit(4)->size());

  EXPECT_EQ(dropOn(*edit(4), data), dropOn(plain, data));
  EXPECT_EQ(edit(4)->text(), plain.text());
  // Only a drag carrying text/plain puts text in; URLs alone leave the field empty.
  EXPECT_EQ(edit(4)->text().isEmpty(), !data.hasFormat(QStringLiteral("text/plain")));
  expectNothingOpened(before);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, RefusedDropTest,
    ::testing::Values(
        Drag{"two files",
             [](QMimeData& data, const std::string& folder) {
               // Two contact files at once are refused, though each alone is taken.
               data.setUrls({fileUrl(folder, "phone.vcf"), fileUrl(folder, "phone.csv")});
             }},
        Drag{"a text file",
             [](QMimeData& data, const std::string& folder) {
               data.setUrls({fileUrl(folder, "notes.txt")});
             }},
        Drag{"a web address",
             [](QMimeData& data, const std::string&) {
               // A remote address is refused even though it ends in .vcf.
               data.setUrls({QUrl("https://example.org/phone.vcf")});
             }},
        Drag{"a browser's link",
             [](QMimeData& data, const std::string&) {
               data.setUrls({QUrl("https://example.org/phone.vcf")});
               data.setText("https://example.org/phone.vcf");
             }},
        Drag{"a mail address",
             [](QMimeData& data, const std::string&) {
               data.setUrls({QUrl("mailto:anna@example.org")});
               data.setText("mailto:anna@example.org");
             }},
        Drag{"plain text", [](QMimeData& data, const std::string&) {
               // Text spelling a file URL carries no URL, so it is only text.
               data.setText("file:///tmp/phone.vcf");
             }}));

TEST_F(OpenContactsTest, AFileOfAnyCaseIsTaken) {
  // The files need not exist: only the entry is sent and checked, so nothing opens. The extension
  // matches whatever its case, .bin included.
  for (const char* name : {"PHONE.VCF", "Sheet.Csv", "Mirvane.BIN"}) {
    SCOPED_TRACE(name);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(at(name)))});
    QDragEnterEvent enter({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
  }
}

// A file dropped on an edit field opens; text dropped there is still the
// field's own.
TEST_F(OpenContactsTest, AFileDroppedOnAnEditFieldOpens) {
  writeSample(at("phone/phone.csv"), kSampleFiles[2].bytes);
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(at("phone/phone.csv")))});
  QPoint spot = edit(3)->rect().center();
  QDragEnterEvent enter(spot, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit(3), &enter);
  // Without the entry being taken, the drop that follows would prove nothing.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(spot, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit(3), &drop);
  QCoreApplication::processEvents();

  EXPECT_EQ(records(window.book()).size(), 2u);
  // The field stays empty: the file's path did not go in as text.
  EXPECT_EQ(edit(3)->text(), "");
  // The folder moves to the dropped file's folder, as for a file chosen in the dialog.
  EXPECT_TRUE(currentFolderIs("phone"));
  checkTableAndGrid();
}

}  // namespace
}  // namespace mirvane
