// The window beside another program that saves its book, a sync or another
// Mirvane: while the window holds no change of its own it takes up what
// that program saved, and its save merges with it instead of replacing it.
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/file_fixture.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

// The window looks twice a second; a user waits a few.
constexpr int kTakeUpMilliseconds = 5000;
// Long enough for the window to have looked several times.
constexpr int kSeveralLooksMilliseconds = 1500;

// Texts typed into the edit fields, then a button clicked; a question is
// answered Yes.
struct Step {
  int button;
  EditTexts texts;
};

constexpr int kAdd = 1;
constexpr int kDelete = 2;

// The book the window opened, what the window did with it, what another
// program saved over it meanwhile, and the file and the box after the save:
// a message, or the text of an error report.
struct SaveHistory {
  const char* what;
  std::vector<Record> opened;
  std::vector<Step> steps;
  std::vector<Record> theirs;
  std::vector<Record> saved;
  MessageBox box;
  const char* error = nullptr;
};

void PrintTo(const SaveHistory& history, std::ostream* out) { *out << history.what; }

const std::string kAnnaCp1251 = "\xC0\xED\xED\xE0";  // "Анна"

std::vector<Record> numberedRecords(int count) {
  std::vector<Record> records;
  for (int n = 1; n <= count; ++n) {
    std::string name = std::to_string(1000 + n);  // "N001" once its 1 is replaced
    name[0] = 'N';
    records.push_back({name});
  }
  return records;
}

const MessageBox kBothChangedAnna{
    QString::fromUtf8("Success save\n\nAnother program had changed the same fields of these "
                      "contacts; the values of this window were kept:\nАнна"),
    "Help", MessageBox::Buttons::Ok, QMessageBox::NoIcon};

const SaveHistory kHistories[] = {
    {"their edit and deletion and our addition are all kept",
     {{"Anna", "111"}, {"Boris", "222"}, {"Vera", "333"}},
     {{kAdd, {"Zoe", "444"}}},
     {{"Anna", "999"}, {"Vera", "333"}},
     {{"Anna", "999"}, {"Vera", "333"}, {"Zoe", "444"}},
     kSaved},
    {"where both changed one field the window's value is kept and named",
     {{kAnnaCp1251, "111", "555"}, {"Boris", "222", "666"}},
     {{kAdd, {QString::fromUtf8("Анна"), "777", "555"}}, {kAdd, {"Boris", "888", "666"}}},
     {{kAnnaCp1251, "999", "555"}, {"Boris", "222", "000"}},
     {{kAnnaCp1251, "777", "555"}, {"Boris", "888", "000"}},
     kBothChangedAnna},
    {"an edit beats a deletion on either side",
     {{"Anna", "111"}, {"Boris", "222"}},
     {{kDelete, {"Anna"}}, {kAdd, {"Boris", "555"}}},
     {{"Anna", "111", "", "anna@example.org"}},
     {{"Anna", "111", "", "anna@example.org"}, {"Boris", "555"}},
     kSaved},
    {"a contact renamed in the window is found by its number",
     {{"Anna", "111", "222"}},
     {{kDelete, {"Anna"}}, {kAdd, {"Anna Petrova", "111", "222"}}},
     {{"Anna", "111", "000"}},
     {{"Anna Petrova", "111", "000"}},
     kSaved},
    {"a merge past 100 contacts is not saved",
     numberedRecords(1),
     {{kAdd, {"Zoe"}}, {kAdd, {"Yan"}}},
     numberedRecords(99),
     numberedRecords(99),
     {},
     "Mirvane.bin was changed by another program; with the changes of this window it would "
     "hold 101 contacts, 1 more than a phone book holds. Mirvane.bin was left as that program "
     "saved it."},
};

class SaveHistoryTest : public FileCommandsTest,
                        public ::testing::WithParamInterface<SaveHistory> {};

TEST_P(SaveHistoryTest, MergesWithWhatAnotherProgramSaved) {
  const SaveHistory& h = GetParam();
  writeFile(at("Mirvane.bin"), imageOf(h.opened));
  open(at("Mirvane.bin"));
  for (const Step& step : h.steps) {
    enter(step.texts);
    dialogs.answers = {true};
    run(step.button);
  }
  PhoneBook before = window.book();
  writeElsewhereAndRename(at("Mirvane.bin"), imageOf(h.theirs));
  dialogs.shown.clear();
  run(4);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{h.error ? errorBox(h.error) : h.box});
  EXPECT_TRUE(holdsBook(readFile(at("Mirvane.bin")), h.saved));
  if (h.error)
    EXPECT_TRUE(sameTable(window.book(), before));
  else
    EXPECT_EQ(records(window.book()), h.saved);
}

INSTANTIATE_TEST_SUITE_P(Histories, SaveHistoryTest, ::testing::ValuesIn(kHistories));

class TakeUpTest : public FileCommandsTest {
 protected:
  bool showsWithinAFewSeconds(const std::vector<Record>& book) {
    return QTest::qWaitFor([&] { return records(window.book()) == book; }, kTakeUpMilliseconds);
  }
};

// Another program renames a new file over the one the window saved: the
// window shows it, with no box, and leaves the edit fields alone. A
// selected row whose contact is gone is no longer selected.
TEST_F(TakeUpTest, ShowsAFileRenamedOverItsOwnSave) {
  add({"Anna", "111"});
  add({"Boris", "222"});
  add({"Vera", "333"});
  run(4);
  selectRow(3);
  type(1, "typed");
  std::vector<QString> edits = editTexts();
  dialogs.shown.clear();

  std::vector<Record> theirs = {{"Anna", "999"}, {"Boris", "222"}};
  writeElsewhereAndRename(at("Mirvane.bin"), imageOf(theirs));
  EXPECT_TRUE(showsWithinAFewSeconds(theirs));
  checkTableAndGrid();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(editTexts(), edits);
  EXPECT_EQ(window.book().SelectedNo, 0);

  selectRow(2);
  theirs.push_back({"Zoe"});
  writeElsewhereAndRename(at("Mirvane.bin"), imageOf(theirs));
  EXPECT_TRUE(showsWithinAFewSeconds(theirs));
  EXPECT_EQ(window.book().SelectedNo, 2);

  run(4);
  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kSaved});
  EXPECT_TRUE(holdsBook(readFile(at("Mirvane.bin")), theirs));
}

// An unsaved change keeps the window's book; once the window holds none
// again, it takes up what the other program saved.
TEST_F(TakeUpTest, WaitsWhileTheWindowHoldsAChangeOfItsOwn) {
  writeFile(at("Mirvane.bin"), imageOf({{"Anna"}}));
  open(at("Mirvane.bin"));
  addNamed("Boris");
  std::vector<Record> theirs = {{"Anna"}, {"Vera"}};
  writeElsewhereAndRename(at("Mirvane.bin"), imageOf(theirs));
  QTest::qWait(kSeveralLooksMilliseconds);
  EXPECT_EQ(records(window.book()), (std::vector<Record>{{"Anna"}, {"Boris"}}));

  type(1, "Boris");
  dialogs.answers = {true};
  run(kDelete);
  EXPECT_TRUE(showsWithinAFewSeconds(theirs));
  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kDeleteQuestion});
}

// A file gone or unreadable leaves the book as it is, silently, and the
// next save writes it whole.
TEST_F(TakeUpTest, KeepsTheBookWhenTheFileIsGoneOrUnreadable) {
  writeFile(at("Mirvane.bin"), imageOf({{"Anna"}, {"Boris"}}));
  open(at("Mirvane.bin"));
  PhoneBook opened = window.book();

  fs::remove(at("Mirvane.bin"));
  QTest::qWait(kSeveralLooksMilliseconds);
  writeElsewhereAndRename(at("Mirvane.bin"), "cut short");
  QTest::qWait(kSeveralLooksMilliseconds);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(sameTable(window.book(), opened));

  run(4);
  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kSaved});
  EXPECT_TRUE(holdsBook(readFile(at("Mirvane.bin")), records(opened)));
}

}  // namespace
}  // namespace mirvane
