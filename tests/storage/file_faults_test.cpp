// Saving and exporting meet real faults: permissions that root is made to
// respect, a missing folder, a disk that fills up. A failure must leave the
// previous file byte for byte and nothing else behind in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/text_export.h"
#include "storage/whole_file.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/storage/failure_of.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/pipe_writer.h"
#include "tests/storage/restrictions.h"
#include "tests/storage/temp_dir.h"
#include "tests/storage/writers.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

struct NotAFile {
  const char* what;
  void (*make)(const std::string& path);
};

const NotAFile kNotFiles[] = {
    {"folder", [](const std::string& path) { fs::create_directory(path); }},
    {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
    {"device", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
    {"link_to_a_pipe",
     [](const std::string& path) {
       ASSERT_EQ(::mkfifo((path + ".fifo").c_str(), 0644), 0);
       fs::create_symlink(path + ".fifo", path);
     }},
};

mode_t modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class WriterFaultTest : public ::testing::TestWithParam<Writer> {
 protected:
  std::string write(const std::string& path) {
    return failureOf([&] { GetParam().write(book, path, Env::posix()); });
  }

  // An earlier file of the same name that a failure must not touch.
  void writeEarlierFile() { writeBytes(file, earlier); }

  void expectEarlierFileAlone() {
    EXPECT_EQ(readBytes(file), earlier);
    EXPECT_EQ(dir.names(), std::vector<std::string>{GetParam().fileName});
  }

  TempDir dir;
  std::string file = dir / GetParam().fileName;
  std::string earlier = "an earlier file, longer than nothing";
  PhoneBook book = fullBook();
};

TEST_P(WriterFaultTest, MissingFolderIsAnInvalidFilename) {
  EXPECT_EQ(write(dir / ("missing/" + std::string(GetParam().fileName))), "Invalid filename");
  EXPECT_TRUE(dir.names().empty());
}

TEST_P(WriterFaultTest, ReadOnlyFileIsRefusedAndKept) {
  writeEarlierFile();
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  PermissionsEnforced enforced;

  EXPECT_EQ(write(file), "File access denied");

  expectEarlierFileAlone();
  EXPECT_EQ(modeOf(file), 0440u);
}

TEST_P(WriterFaultTest, FolderThatMayNotBeWrittenRefusesANewFile) {
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  PermissionsEnforced enforced;

  EXPECT_EQ(write(file), "File access denied");

  EXPECT_TRUE(dir.names().empty());
}

TEST_P(WriterFaultTest, FolderThatMayNotBeWrittenKeepsAWritableFile) {
  writeEarlierFile();
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  PermissionsEnforced enforced;

  EXPECT_EQ(write(file), "File access denied");

  expectEarlierFileAlone();
}

TEST_P(WriterFaultTest, FullDiskKeepsThePreviousFile) {
  writeEarlierFile();
  {
    SignalIgnored noSignal(SIGXFSZ);
    ResourceLimit fullDisk(RLIMIT_FSIZE, 4096);
    EXPECT_EQ(write(file), "Disk full");
  }
  expectEarlierFileAlone();
}

TEST_P(WriterFaultTest, NewFileGetsThePermissionsOfAPlainCreate) {
  {
    Umask mask(027);
    EXPECT_EQ(write(file), "");
  }
  EXPECT_EQ(modeOf(file), 0640u);
}

TEST_P(WriterFaultTest, ReplacedFileKeepsItsOwnMode) {
  writeEarlierFile();
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  EXPECT_EQ(write(file), "");

  EXPECT_EQ(modeOf(file), 0604u);
  EXPECT_NE(readBytes(file), earlier);
  EXPECT_EQ(dir.names(), std::vector<std::string>{GetParam().fileName});
}

TEST_P(WriterFaultTest, WhatIsNoRegularFileIsRefusedAndKept) {
  for (const NotAFile& c : kNotFiles) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    const std::string path = folder / GetParam().fileName;
    c.make(path);
    const fs::file_type type = fs::status(path).type();
    const std::vector<std::string> names = folder.names();
    PipeWriterNearby writer(fs::canonical(path).string());

    EXPECT_EQ(write(path), "File access denied");

    EXPECT_EQ(fs::status(path).type(), type);
    EXPECT_EQ(folder.names(), names);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFaultTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.what); });

class OpenFaultTest : public ::testing::Test {
 protected:
  std::string open(const std::string& path) {
    return failureOf([&] { openBook(path, book); });
  }

  // A vCard or CSV file that the window opens meets the same rules.
  static std::string readContacts(const std::string& path) {
    return failureOf([&] { readWholeFile(path); });
  }

  void expectBookUnchanged() {
    EXPECT_EQ(book.NextNo, 3);
    EXPECT_EQ(textAt(book, 2, 0), "Boris");
  }

  TempDir dir;
  std::string file = dir / "Mirvane.bin";
  PhoneBook book = bookOfNames({"Anna", "Boris"});
};

TEST_F(OpenFaultTest, MissingFileIsNotFound) {
  EXPECT_EQ(open(file), "File not found");
  EXPECT_EQ(readContacts(dir / "contacts.vcf"), "File not found");
  expectBookUnchanged();
}

TEST_F(OpenFaultTest, MissingFolderIsAnInvalidFilename) {
  EXPECT_EQ(open(dir / "missing/Mirvane.bin"), "Invalid filename");
  EXPECT_EQ(readContacts(dir / "missing/contacts.vcf"), "Invalid filename");
  expectBookUnchanged();
}

TEST_F(OpenFaultTest, UnreadableFileIsRefused) {
  saveBook(bookOfNames({"Vera"}), file);
  fs::permissions(file, fs::perms::owner_write);
  PermissionsEnforced enforced;

  EXPECT_EQ(open(file), "File access denied");
  expectBookUnchanged();
}

TEST_F(OpenFaultTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  for (const NotAFile& c : kNotFiles) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / c.what;
    c.make(path);
    PipeWriterNearby writer(fs::canonical(path).string());
    EXPECT_EQ(open(path), "File access denied");
    EXPECT_EQ(readContacts(path), "File access denied");
    expectBookUnchanged();
  }
}

TEST_F(OpenFaultTest, NoFreeFileHandle) {
  saveBook(bookOfNames({"Vera"}), file);
  // UBSan checks an object's type through a pipe of its own the first time
  // it meets the type: let it meet the error while descriptors are free.
  EXPECT_EQ(open(dir / "missing.bin"), "File not found");
  {
    ResourceLimit noHandles(RLIMIT_NOFILE, 0);
    EXPECT_EQ(open(file), "Too many open files");
  }
  expectBookUnchanged();
}

TEST_F(OpenFaultTest, ReadOnlyFileOpens) {
  saveBook(bookOfNames({"Vera"}), file);
  fs::permissions(file, fs::perms::owner_read);
  PermissionsEnforced enforced;

  EXPECT_EQ(open(file), "");

  EXPECT_EQ(book.NextNo, 2);
  EXPECT_EQ(textAt(book, 1, 0), "Vera");
}

}  // namespace
}  // namespace mirvane
