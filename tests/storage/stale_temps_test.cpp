// A save clears away the temporary files that killed saves left behind,
// and nothing else: not another host's, another user's, a live process's,
// another PID namespace's, nor a name that merely looks like one.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/phonebook_file.h"
#include "storage/temp_name.h"
#include "tests/book/book_builder.h"
#include "tests/storage/dead_pid.h"
#include "tests/storage/faulty_env.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

TempMaker self() { return thisProcess(Env::posix()); }

TempMaker deadProcess(std::string host = self().host) {
  TempMaker maker = self();
  maker.host = std::move(host);
  maker.pid = deadPid();
  return maker;
}

TEST(TempNameTest, ReadsBackWhatItWrites) {
  const TempMaker makers[] = {
      self(),
      {"pc", std::string(32, 'a'), 4026531836u, 1},
      {"a/b.c-1 \xff", "0123456789abcdef0123456789abcdef", 1, 4194304},
  };
  for (const TempMaker& maker : makers) {
    std::string name = tempName(maker, 7);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(parseTempName(name), maker) << name;
  }
}

TEST(TempNameTest, RefusesEveryOtherSpelling) {
  const std::string boot(32, 'a');
  const char* const names[] = {
      ".mirvane-pc-0123456789",
      ".mirvane-7063-2345-0",
      ".mirvane.7063.",
      "mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane.706.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane.7G63.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane.70A3.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3",
      ".mirvane.7063.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.1.2.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.01.2.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.02.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.0.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.-2.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.+2.3",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3.4",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3x",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2",
      ".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.99999999999.3",
  };
  EXPECT_TRUE(parseTempName(".mirvane.7063.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.1.2.3"));
  for (const char* name : names) EXPECT_FALSE(parseTempName(name)) << name;
}

class StaleTempsTest : public ::testing::Test {
 protected:
  void place(const std::string& name) { writeBytes(dir / name, "a temporary"); }

  void save(Env& env = Env::posix()) { saveBook(bookOfNames({"Anna"}), dir / "Mirvane.bin", env); }

  std::vector<std::string> namesWith(std::vector<std::string> names) const {
    names.push_back("Mirvane.bin");
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
};

TEST_F(StaleTempsTest, RemovesOnlyProvenStaleTemporaries) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempMaker otherNamespace = deadProcess();
  otherNamespace.pidNamespace += 1;
  TempMaker otherBoot = deadProcess();
  otherBoot.bootId = std::string(32, 'f');
  const std::string stale = tempName(deadProcess(), 0);
  const std::vector<std::string> kept = {
      tempName(self(), 0),                     // this process: alive
      tempName(otherNamespace, 0),             // a container's, whose pids are not ours
      tempName(otherBoot, 0),                  // another machine of the same name
      tempName(deadProcess(self().host + "-2"), 0),  // another host
      ".mirvane-pc-0123456789",                // an ordinary file
  };
  const std::string folderNamed = tempName(deadProcess(), 1);
  const std::string linkNamed = tempName(deadProcess(), 2);
  const std::string othersNamed = tempName(deadProcess(), 3);
  place(stale);
  for (const std::string& name : kept) place(name);
  fs::create_directory(dir / folderNamed);
  fs::create_symlink(dir / stale, dir / linkNamed);
  place(othersNamed);
  ASSERT_EQ(::chown((dir / othersNamed).c_str(), 65534, 65534), 0);

  save();

  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {folderNamed, linkNamed, othersNamed});
  EXPECT_EQ(dir.names(), namesWith(expected));
}

// Without the boot id nothing tells this machine from another of the same
// name that shares the folder.
TEST_F(StaleTempsTest, RemovesNothingWhatItCannotProve) {
  class NoBootId : public FaultyEnv {
    std::string bootId() override { return ""; }
  } env;
  const std::string stale = tempName(deadProcess(), 0);
  place(stale);

  save(env);

  EXPECT_EQ(dir.names(), namesWith({stale}));
}

// Host names are set in a UTS namespace of a child process, which needs
// CAP_SYS_ADMIN as root has it. What the child's save met comes back as
// its exit status.
enum ChildSave { kSaved, kSaveFailed, kNoHostName };

int saveUnderHost(const std::string& host, const std::string& file) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(host.data(), host.size()) != 0)
      ::_exit(kNoHostName);
    try {
      saveBook(bookOfNames({"Anna"}), file);
    } catch (...) {
      ::_exit(kSaveFailed);
    }
    ::_exit(kSaved);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StaleTempsTest, HostNamesCannotRunIntoEachOther) {
  struct Case {
    const char* host;
    const char* neighbour;
  };
  const Case cases[] = {{"pc", "pc-2345"}, {"pc-2345", "pc"}, {"a/b", "a"}, {"a.b", "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TempDir folder;
    const std::string stale = tempName(deadProcess(c.host), 0);
    const std::vector<std::string> kept = {
        tempName(deadProcess(c.neighbour), 0),
        ".mirvane-" + std::string(c.neighbour) + "-" + std::to_string(deadPid()) + "-0",
        ".mirvane-pc-0123456789",
    };
    for (const std::string& name : kept) writeBytes(folder / name, "");
    writeBytes(folder / stale, "");

    int outcome = saveUnderHost(c.host, folder / "Mirvane.bin");
    if (outcome == kNoHostName) GTEST_SKIP() << "no UTS namespace of its own for the child";
    EXPECT_EQ(outcome, kSaved);

    std::vector<std::string> expected = kept;
    expected.push_back("Mirvane.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
  }
}

}  // namespace
}  // namespace mirvane
