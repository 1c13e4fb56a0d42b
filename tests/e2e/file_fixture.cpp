/*
 * Writes and checks phone book files byte by byte, apart from the program's own file code, so a
 * test can compare saves against an image laid out here. The image is a 32-byte header with a
 * signature and a record count, then 128-byte slots whose fields each start with a length byte.
 * FileCommandsTest makes a temporary folder the current directory for the life of each test and
 * restores the old one afterwards; open() loads the file dialog's answer and then clicks Open.
 */
#include "tests/e2e/file_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include <fstream>
#include <iterator>

namespace mirvane {
namespace {

namespace fs = std::filesystem;

// A 32-byte header plus 100 slots of 128 bytes: 32 + 12800 = 12832.
constexpr std::size_t kFileSize = 12832;
// Field widths are 16, 16, 32, 32, 16 and 16; the length byte takes one, leaving 15 or 31
// characters of text.
constexpr std::size_t kFieldOffsets[] = {0, 16, 32, 64, 96, 112};
constexpr std::size_t kSlotSize = 128;

// Slot 1 starts at byte 32, slot 2 at 160, slot 100 at 12704.
std::size_t slotStart(std::size_t slot) { return 32 + kSlotSize * (slot - 1); }

}  // namespace

const MessageBox kSaved{"Success save", "Help", MessageBox::Buttons::Ok, QMessageBox::NoIcon};

MessageBox errorBox(const QString& text) {
  // Errors carry the application's name as caption and the Critical icon, unlike the "Help" boxes
  // of the commands.
  return {text, QCoreApplication::applicationName(), MessageBox::Buttons::Ok,
          QMessageBox::Critical};
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of the statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

void writeElsewhereAndRename(const fs::path& path, const std::string& bytes) {
  writeFile(path.string() + ".sync", bytes);
  // The rename puts a new file in place of the old one instead of writing into it.
  fs::rename(path.string() + ".sync", path);
}

std::string imageOf(const std::vector<Record>& records) {
  // Starting from zeros leaves every unused slot, every byte after a field's text and the rest of
  // the header zero.
  std::string image(kFileSize, '\0');
  image.replace(0, 16, "Vexlomardinquist");
  image[20] = static_cast<char>(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      std::size_t at = slotStart(i + 1) + kFieldOffsets[f];
      // Example: a record named "Zed" puts 3 at byte 32 and "Zed" at bytes 33 to 35.
      image[at] = static_cast<char>(records[i][f].size());
      image.replace(at + 1, records[i][f].size(), records[i][f]);
    }
  }
  return image;
}

std::string imageNamed(const std::string& name) { return imageOf({Record{name}}); }

::testing::AssertionResult holdsBook(const std::string& file, const std::vector<Record>& book) {
  if (file.size() != kFileSize)
    return ::testing::AssertionFailure() << "file of " << file.size() << " bytes";
  if (file.substr(0, 16) != "Vexlomardinquist")
    return ::testing::AssertionFailure() << "signature " << file.substr(0, 16);
  if (static_cast<unsigned char>(file[20]) != book.size())
    return ::testing::AssertionFailure() << "count " << int(file[20]);
  for (std::size_t i = 0; i < book.size(); ++i) {
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      std::size_t at = slotStart(i + 1) + kFieldOffsets[f];
      std::size_t length = static_cast<unsigned char>(file[at]);
      // Both length and text are compared, so a length byte that disagrees with the text fails
      // even when the bytes after it happen to match.
      if (file.substr(at + 1, length) != book[i][f] || length != book[i][f].size())
        return ::testing::AssertionFailure() << "slot " << i + 1 << " field " << f << " holds \""
                                             << file.substr(at + 1, length) << "\"";
    }
  }
  // Everything from the slot after the last record to the end must be zero; header bytes other
  // than signature and count, and bytes after a field's text inside a record slot, are not
  // checked.
  std::size_t rest = slotStart(book.size() + 1);
  if (file.find_first_not_of('\0', rest) != std::string::npos)
    return ::testing::AssertionFailure() << "non-zero byte after the records";
  return ::testing::AssertionSuccess();
}

// startFolder is taken before the switch; scratch is declared after it, so its folder exists by
// the time the body runs.
FileCommandsTest::FileCommandsTest() : startFolder(QDir::currentPath()) {
  QDir::setCurrent(scratch.path());
}

// The current folder moves back before the members are destroyed, so the scratch folder is no
// longer current when it is removed.
FileCommandsTest::~FileCommandsTest() { QDir::setCurrent(startFolder); }

fs::path FileCommandsTest::at(const char* relative) const {
  return fs::path(scratch.path().toStdString()) / relative;
}

void FileCommandsTest::open(const fs::path& chosen) {
  // The dialog is answered with the chosen path before the click, so Open reads that file.
  dialogs.files = {QString::fromStdString(chosen.string())};
  run(5);
}

bool FileCommandsTest::currentFolderIs(const fs::path& folder) const {
  // Compares which folder each path names, so differences in spelling such as the trailing
  // separator left by at("") do not matter.
  return fs::equivalent(fs::current_path(), folder);
}

}  // namespace mirvane
