// Saving, opening and exporting through the window, in a scratch folder
// made the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/file_fixture.h"
#include "tests/support/contact_samples.h"
#include "tests/storage/pipe_writer.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

// Text, caption, buttons and icon of the box export shows on success, compared whole.
const MessageBox kExported{"Success export ", "Help", MessageBox::Buttons::Ok, QMessageBox::NoIcon};

const EditTexts kAnna = {"Anna", "8 900 555 0101", "555 0123", "", "123456", ""};
const EditTexts kBoris = {"Boris", "", "8 495 555 0199", "", "", "8 495 555 0198"};

// Save (button 4) writes Mirvane.bin in the current folder as a complete image; after a delete the
// second save holds one record fewer and zeros where it was.
TEST_F(FileCommandsTest, SaveWritesTheWholeImageEachTime) {
  add(kAnna);
  add(kBoris);
  add({QString::fromUtf8("Иван"), "1"});
  run(4);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kSaved});
  EXPECT_TRUE(holdsBook(readFile(at("Mirvane.bin")), records(window.book())));
  // The stored name holds the code page bytes of the Cyrillic text, not UTF-8.
  EXPECT_EQ(recordAt(window.book(), 3)[0], "\xC8\xE2\xE0\xED");

  dialogs.answers = {true};
  type(1, "Boris");
  run(2);
  run(4);
  EXPECT_EQ(dialogs.shown, (std::vector<MessageBox>{kSaved, kDeleteQuestion, kSaved}));
  EXPECT_TRUE(holdsBook(readFile(at("Mirvane.bin")), records(window.book())));
}

// Open (button 5) replaces the table with the file's records and refreshes the grid, while the
// edits and the selected row stay as they were.
TEST_F(FileCommandsTest, OpenReadsBackWhatWasSavedAndLeavesTheEdits) {
  add(kAnna);
  add(kBoris);
  add({QString::fromUtf8("Иван"), "1", "2", "3", "4", "5"});
  run(4);
  PhoneBook saved = window.book();

  dialogs.answers = {true};
  type(1, "Anna");
  run(2);
  addNamed("Zed");
  selectRow(2);
  type(3, "typed");
  std::vector<QString> edits = editTexts();
  open(at("Mirvane.bin"));

  EXPECT_EQ(dialogs.fileDialogRuns, 1);
  EXPECT_EQ(dialogs.shown, (std::vector<MessageBox>{kSaved, kDeleteQuestion}));
  EXPECT_EQ(records(window.book()), records(saved));
  EXPECT_EQ(grid()->cell(1, 1), "Anna");
  EXPECT_EQ(grid()->cell(1, 4), "");
  EXPECT_EQ(editTexts(), edits);
  EXPECT_EQ(window.book().SelectedNo, 2);
}

// A file dialog answer of nullopt stands for Cancel.
TEST_F(FileCommandsTest, CancelledOpenChangesNothing) {
  add(kAnna);
  PhoneBook before = window.book();
  dialogs.files = {std::nullopt};
  run(5);

  EXPECT_EQ(dialogs.fileDialogRuns, 1);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(sameTable(window.book(), before));
  EXPECT_TRUE(currentFolderIs(at("")));
}

// Opening a file makes its folder the current one, so later saves and exports land next to it
// under their fixed names.
TEST_F(FileCommandsTest, OpeningMovesSaveAndExportToTheChosenFolder) {
  addNamed("Anna");
  run(4);
  fs::create_directory(at("other"));
  fs::rename(at("Mirvane.bin"), at("other/book.bin"));
  open(at("other/book.bin"));
  run(4);
  run(6);

  EXPECT_TRUE(currentFolderIs(at("other")));
  EXPECT_FALSE(fs::exists(at("Mirvane.bin")));
  EXPECT_TRUE(holdsBook(readFile(at("other/Mirvane.bin")), {Record{"Anna"}}));
  EXPECT_TRUE(fs::exists(at("other/mirvane.txt")));
}

struct FailedOpen {
  const char* chosen;
  const char* text;
  const char* folderAfter;  // where the next save lands
};

void PrintTo(const FailedOpen& open, std::ostream* out) { *out << open.chosen; }

class FailedOpenTest : public FileCommandsTest, public ::testing::WithParamInterface<FailedOpen> {
 protected:
  // short.bin is one byte shorter than a full one-record image.
  void SetUp() override {
    fs::create_directory(at("elsewhere"));
    writeFile(at("elsewhere/short.bin"), imageNamed("Zed").substr(0, imageNamed("Zed").size() - 1));
  }
};

TEST_P(FailedOpenTest, ReportsAndKeepsTheBook) {
  add(kAnna);
  PhoneBook before = window.book();
  open(at(GetParam().chosen));

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{errorBox(GetParam().text)});
  EXPECT_TRUE(sameTable(window.book(), before));
  EXPECT_EQ(grid()->cell(1, 1), "Anna");

  run(4);
  // A missing or short file still moves the current folder to where it was chosen; a folder that
  // does not exist leaves it in the scratch root, given here as "".
  EXPECT_TRUE(holdsBook(readFile(at(GetParam().folderAfter) / "Mirvane.bin"), records(before)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpenTest,
    ::testing::Values(FailedOpen{"elsewhere/missing.bin", "File not found.", "elsewhere"},
                      FailedOpen{"elsewhere/short.bin", "Read beyond end of file.", "elsewhere"},
                      FailedOpen{"nowhere/book.bin", "Invalid filename.", ""}));

// Only the leading image is read, so trailing bytes are ignored; the padded name in the file comes
// back trimmed, and the records already in the window are dropped.
TEST_F(FileCommandsTest, OpenReadsAnyLongEnoughFile) {
  writeFile(at("book.bin"), imageNamed("  Zed  ") + "trailing bytes");
  add(kAnna);
  add(kBoris);
  open(at("book.bin"));

  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(records(window.book()), std::vector<Record>{Record{"Zed"}});
}

// What the window stored goes out byte for byte: Cyrillic as Windows-1251,
// a text cut to its field, empty fields as bare prefixes.
TEST_F(FileCommandsTest, ExportReplacesTheReportWhole) {
  // The 500-byte old report is longer than the new one, so only a whole replacement makes the file
  // equal the expected text.
  writeFile(at("mirvane.txt"), std::string(500, 'x'));
  // The 32-character e-mail is cut to 31 on add, so the report shows it ending in "example.r".
  add({QString::fromUtf8("  Иван Петров "), "8 900 555 0101", "",
       "ivan.petrov.1987@mail.example.ru", "", "42"});
  add({"Boris", "", "", "", "", ""});
  PhoneBook before = window.book();
  std::vector<QString> edits = editTexts();
  run(6);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kExported});
  // CRLF line ends, one block per record numbered from 1, each followed by an empty line, then
  // END!.
  EXPECT_EQ(readFile(at("mirvane.txt")),
            "Total Telphone Number:2\r\n"
            "\r\n"
            "No:1\r\n"
            "Name:\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2\r\n"
            "Mobile:8 900 555 0101\r\n"
            "Telphone:\r\n"
            "E-mail:ivan.petrov.1987@mail.example.r\r\n"
            "QQ:\r\n"
            "Fax:42\r\n"
            "\r\n"
            "No:2\r\n"
            "Name:Boris\r\n"
            "Mobile:\r\n"
            "Telphone:\r\n"
            "E-mail:\r\n"
            "QQ:\r\n"
            "Fax:\r\n"
            "\r\n"
            "END!\r\n");
  EXPECT_TRUE(sameTable(window.book(), before));
  EXPECT_EQ(editTexts(), edits);
}

// Files where users keep them. A pipe, a device or a folder is refused at
// once, whichever kind of file its name promises; a pipe must never leave
// the window waiting for a writer.
TEST_F(FileCommandsTest, OpenRefusesWhatIsNoFile) {
  ASSERT_EQ(::mkfifo(at("pipe.bin").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", at("device.bin"));
  fs::create_symlink("pipe.bin", at("pipe.csv"));
  for (const char* folder : {"folder.bin", "folder.vcf", "folder.CSV"})
    fs::create_directory(at(folder));
  add(kAnna);
  PhoneBook before = window.book();

  for (const char* chosen :
       {"pipe.bin", "device.bin", "folder.bin", "pipe.csv", "folder.vcf", "folder.CSV"}) {
    SCOPED_TRACE(chosen);
    // Cleared on each pass, so each chosen name must bring exactly one error box.
    dialogs.shown.clear();
    PipeWriterNearby writer(at("pipe.bin").string());
    open(at(chosen));

    EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{errorBox("File access denied.")});
    EXPECT_TRUE(sameTable(window.book(), before));
  }
}

// The link itself stays in place and the file it points to gets the new image.
TEST_F(FileCommandsTest, SaveThroughALinkReplacesItsTarget) {
  fs::create_directory(at("synced"));
  writeFile(at("synced/book.bin"), imageNamed("Zed"));
  fs::create_symlink("synced/book.bin", at("Mirvane.bin"));
  add(kAnna);
  run(4);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kSaved});
  EXPECT_TRUE(fs::is_symlink(at("Mirvane.bin")));
  EXPECT_TRUE(holdsBook(readFile(at("synced/book.bin")), records(window.book())));
}

// A rename would leave the other name with the old book.
TEST_F(FileCommandsTest, SaveRefusesAFileWithSeveralNames) {
  // The book is given a second name through a hard link before the save is tried.
  writeFile(at("Mirvane.bin"), imageNamed("Zed"));
  fs::create_hard_link(at("Mirvane.bin"), at("backup.bin"));
  add(kAnna);
  run(4);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{errorBox("File access denied.")});
  EXPECT_TRUE(readFile(at("Mirvane.bin")) == imageNamed("Zed"));
  // The refused save leaves the file's bytes and its link count of 2 as they were.
  EXPECT_EQ(fs::hard_link_count(at("Mirvane.bin")), 2u);
}

// A save deletes no file but its own temporary: neither one that a killed
// save may have left nor one that merely looks like it is the save's to
// remove.
TEST_F(FileCommandsTest, SaveLeavesFilesThatOnlyLookLikeItsOwn) {
  // Names shaped like the save's temporary file but written before the save runs, with the user's
  // text in them.
  const std::string lookalikes[] = {".Mirvane.bin.k3Z9qA", ".Mirvane.bin.k3Z9qA.bak"};
  for (const std::string& name : lookalikes) writeFile(at(name.c_str()), "the user's");
  add(kAnna);
  run(4);

  EXPECT_EQ(dialogs.shown, std::vector<MessageBox>{kSaved});
  for (const std::string& name : lookalikes) EXPECT_EQ(readFile(at(name.c_str())), "the user's");
}

}  // namespace
}  // namespace mirvane
