// Where users keep their files: behind a symbolic link into a synced
// folder, owned by someone else, under several hard links. Saving and
// exporting replace the file the user means and keep what made it theirs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/book/book_builder.h"
#include "tests/storage/failure_of.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"
#include "tests/storage/writers.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

struct LinkCase {
  const char* what;
  const char* link;  // the link's text; empty for the target's absolute path
  const char* hop;   // a second link in "synced/" that leads on to "book", if any
  bool targetExists;
};

// The command writes "work/<file>", a link that leads to "synced/book".
const LinkCase kLinks[] = {
    {"absolute", "", "", true},
    {"relative", "../synced/book", "", true},
    {"chain", "../synced/hop", "hop", true},
    {"dangling", "../synced/book", "", false},
};

class ReplacedFileTest : public ::testing::TestWithParam<Writer> {
 protected:
  std::string write(const std::string& path) {
    return failureOf([&] { GetParam().write(book, path, Env::posix()); });
  }

  // What the command writes for this book.
  std::string written() {
    TempDir other;
    GetParam().write(book, other / GetParam().fileName, Env::posix());
    return readBytes(other / GetParam().fileName);
  }

  TempDir dir;
  PhoneBook book = bookOfNames({"Anna", "Boris"});
  std::string earlier = "the book the link leads to";
};

TEST_P(ReplacedFileTest, ThroughALinkReplacesItsTargetAndKeepsTheLink) {
  for (const LinkCase& c : kLinks) {
    SCOPED_TRACE(c.what);
    TempDir root;
    fs::create_directory(root.path() / "work");
    fs::create_directory(root.path() / "synced");
    const fs::path target = root.path() / "synced/book";
    if (c.targetExists) writeBytes(target, earlier);
    if (*c.hop) fs::create_symlink("book", root.path() / "synced" / c.hop);
    const fs::path stored = *c.link ? fs::path(c.link) : target;
    const fs::path link = root.path() / "work" / GetParam().fileName;
    fs::create_symlink(stored, link);

    EXPECT_EQ(write(link.string()), "");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), stored);
    EXPECT_EQ(readBytes(target.string()), written());
    auto names = fs::directory_iterator(root.path() / "synced");
    EXPECT_EQ(std::distance(begin(names), end(names)), *c.hop ? 2 : 1);
  }
}

TEST_P(ReplacedFileTest, KeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string file = dir / GetParam().fileName;
  writeBytes(file, earlier);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 02640), 0);

  EXPECT_EQ(write(file), "");

  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(readBytes(file), written());
}

// A rename would leave the other names with the old content, which the
// user would later open as if it were the book just saved.
TEST_P(ReplacedFileTest, AFileWithSeveralNamesIsRefusedAndKept) {
  const std::string file = dir / GetParam().fileName;
  writeBytes(file, earlier);
  fs::create_hard_link(file, dir / "other name");

  EXPECT_EQ(write(file), "File access denied");

  EXPECT_EQ(readBytes(file), earlier);
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{GetParam().fileName, "other name"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, ReplacedFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace mirvane
