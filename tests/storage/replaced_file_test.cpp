// Where users keep their files: behind a symbolic link into a synced
// folder, in a folder shared with other users, owned by someone else, under
// several hard links. Saving and exporting replace the file the user means
// and keep what made it theirs.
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

std::size_t countNames(const fs::path& folder) {
  auto names = fs::directory_iterator(folder);
  return static_cast<std::size_t>(std::distance(begin(names), end(names)));
}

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
    EXPECT_EQ(countNames(root.path() / "synced"), *c.hop ? 2u : 1u);
  }
}

enum class Owner { Self, Other };

uid_t uidOf(Owner owner) { return owner == Owner::Self ? ::geteuid() : 65534; }

struct SharedLinkCase {
  const char* what;
  mode_t sharedMode;  // of "shared/", which holds a link to "home/book"
  Owner sharedOwner;
  Owner linkOwner;
  bool chain;  // written through a link of this user's in "work/" that leads to it
  bool followed;
};

// A link is followed as the kernel's fs.protected_symlinks rule would: in a
// sticky, world-writable folder only when the link is this user's or the
// folder owner's, as anyone may have planted it there.
const SharedLinkCase kSharedLinks[] = {
    {"own link, sticky folder", 01777, Owner::Self, Owner::Self, false, true},
    {"other's link, sticky folder", 01777, Owner::Self, Owner::Other, false, false},
    {"other's link, plain folder", 0755, Owner::Self, Owner::Other, false, true},
    {"folder owner's link, sticky folder", 01777, Owner::Other, Owner::Other, false, true},
    {"chain through other's link, sticky folder", 01777, Owner::Self, Owner::Other, true, false},
};

TEST_P(ReplacedFileTest, FollowsLinksInSharedFoldersAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const std::string fileName = GetParam().fileName;
  for (const SharedLinkCase& c : kSharedLinks) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const fs::path shared = root.path() / "shared", home = root.path() / "home";
    const fs::path target = home / "book", link = shared / fileName, own = root.path() / "work";
    fs::create_directory(home);
    fs::create_directory(shared);
    fs::create_directory(own);
    writeBytes(target, earlier);
    fs::create_symlink(target, link);
    fs::create_symlink("../shared/" + fileName, own / fileName);
    ASSERT_EQ(::lchown(link.c_str(), uidOf(c.linkOwner), -1), 0);
    ASSERT_EQ(::chown(shared.c_str(), uidOf(c.sharedOwner), -1), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);

    EXPECT_EQ(write((c.chain ? own / fileName : link).string()),
              c.followed ? "" : "File access denied");

    EXPECT_EQ(readBytes(target), c.followed ? written() : earlier);
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(fs::read_symlink(own / fileName), "../shared/" + fileName);
    EXPECT_EQ(countNames(home), 1u);
    EXPECT_EQ(countNames(shared), 1u);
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
