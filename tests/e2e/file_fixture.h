// The window's file commands in a scratch folder made the current
// directory, and phone book images written and checked by hand, without
// the program's own file code.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/commands_fixture.h"

namespace mirvane {

extern const MessageBox kSaved;

MessageBox errorBox(const QString& text);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Writes a file as a sync or a safe save does: a new file renamed over the
// old one.
void writeElsewhereAndRename(const std::filesystem::path& path, const std::string& bytes);

// The image a save of these records writes.
std::string imageOf(const std::vector<Record>& records);
std::string imageNamed(const std::string& name);  // one record, only a name

// What a reader may rely on: signature, count, and each field's length
// byte and text; slots after the records are all zero.
::testing::AssertionResult holdsBook(const std::string& file, const std::vector<Record>& book);

class FileCommandsTest : public CommandsTest {
 protected:
  FileCommandsTest();
  ~FileCommandsTest() override;

  std::filesystem::path at(const char* relative) const;
  void open(const std::filesystem::path& chosen);
  bool currentFolderIs(const std::filesystem::path& folder) const;

  QString startFolder;
  QTemporaryDir scratch;
};

}  // namespace mirvane
