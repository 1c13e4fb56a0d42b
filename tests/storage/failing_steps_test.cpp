// Every system call of save, export and open is made to fail in turn, and
// each failure must leave what the command promises: the previous file byte
// for byte, no temporary file, the table as it was, and the report that
// names the failure. Once the new file has been renamed into place the old
// one is gone; a failure after that is still reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/text_export.h"
#include "tests/book/book_builder.h"
#include "tests/storage/failure_of.h"
#include "tests/storage/faulty_env.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"
#include "tests/storage/writers.h"

namespace mirvane {
namespace {

enum class Outcome {
  Kept,      // the previous file as it was
  Replaced,  // the new file in place
};

struct Step {
  const char* call;
  Outcome outcome;
};

// The steps of a replacement, in order, on a file system with unnamed
// files.
const std::vector<Step> kSteps = {
    {"fstatat", Outcome::Kept},     {"open", Outcome::Kept},      // the link, the folder
    {"fstatat", Outcome::Kept},     {"openat", Outcome::Kept},    // the old file
    {"fstat", Outcome::Kept},       {"close", Outcome::Kept},     //
    {"openat", Outcome::Kept},      {"write", Outcome::Kept},     // the new file
    {"fchown", Outcome::Kept},      {"fchmod", Outcome::Kept},    //
    {"fsync", Outcome::Kept},       {"linkat", Outcome::Kept},    //
    {"close", Outcome::Kept},       {"renameat", Outcome::Kept},  //
    {"fstatat", Outcome::Replaced},                                // the new file in place
    {"fsync", Outcome::Replaced},   {"close", Outcome::Replaced},  // the folder
};

// Where the file system has no unnamed files, the new file has its
// temporary name from the start and is not linked.
std::vector<Step> namedSteps() {
  std::vector<Step> steps = kSteps;
  std::erase_if(steps, [](const Step& step) { return step.call == std::string("linkat"); });
  return steps;
}

bool sameTable(const PhoneBook& a, const PhoneBook& b) {
  return a.NextNo == b.NextNo && a.SelectedNo == b.SelectedNo &&
         std::memcmp(a.Contacts.data(), b.Contacts.data(), sizeof a.Contacts) == 0;
}

std::vector<std::string> callsOf(const std::vector<Step>& steps) {
  std::vector<std::string> calls;
  for (const Step& step : steps) calls.push_back(step.call);
  return calls;
}

class FailingWriteTest : public ::testing::TestWithParam<Writer> {
 protected:
  FailingWriteTest() { writeBytes(file, earlier); }

  std::string write(FaultyEnv& env) {
    return failureOf([&] { GetParam().write(book, file, env); });
  }

  void expectNewFile() {
    FaultyEnv clean;
    TempDir other;
    GetParam().write(book, other / GetParam().fileName, clean);
    EXPECT_EQ(readBytes(file), readBytes(other / GetParam().fileName));
  }

  // Writes over the earlier file, of an unusual mode, and expects `report`:
  // on a failure the earlier file, otherwise the new one with the earlier
  // one's mode, and no temporary file either way.
  void writeWithMode(FaultyEnv& env, const std::string& report) {
    constexpr mode_t kMode = 0604;
    writeBytes(file, earlier);
    ASSERT_EQ(::chmod(file.c_str(), kMode), 0);
    EXPECT_EQ(write(env), report);
    EXPECT_TRUE(env.failed());
    if (report.empty())
      expectNewFile();
    else
      EXPECT_EQ(readBytes(file), earlier);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, kMode);
    EXPECT_EQ(dir.names(), std::vector<std::string>{GetParam().fileName});
  }

  void runSteps(const std::vector<Step>& steps, bool unnamedFiles) {
    FaultyEnv clean;
    if (!unnamedFiles) clean.withoutUnnamedFiles();
    ASSERT_EQ(write(clean), "");
    ASSERT_EQ(clean.calls(), callsOf(steps));
    ASSERT_EQ(dir.names(), std::vector<std::string>{GetParam().fileName});

    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ": " + steps[i].call);
      writeBytes(file, earlier);
      FaultyEnv env(static_cast<int>(i) + 1, EIO);
      if (!unnamedFiles) env.withoutUnnamedFiles();
      const PhoneBook before = book;

      std::string report = write(env);

      EXPECT_TRUE(env.failed());
      EXPECT_EQ(report, "I/O error 5");
      if (steps[i].outcome == Outcome::Kept)
        EXPECT_EQ(readBytes(file), earlier);
      else
        expectNewFile();
      EXPECT_EQ(dir.names(), std::vector<std::string>{GetParam().fileName});
      EXPECT_TRUE(sameTable(book, before));
    }
  }

  TempDir dir;
  std::string file = dir / GetParam().fileName;
  std::string earlier = "an earlier file, longer than nothing";
  PhoneBook book = fullBook();
};

TEST_P(FailingWriteTest, EachStepWithUnnamedFiles) { runSteps(kSteps, true); }

TEST_P(FailingWriteTest, EachStepWithNamedTemporaryFiles) { runSteps(namedSteps(), false); }

struct Fault {
  int step;  // as kSteps counts them, from 1
  int err;
  const char* report;
};

// The report names the failure, whichever step meets it. An owner that may
// not be given back is no failure: the file is then this user's. Nor is a
// folder that its file system cannot flush, nor a temporary name that is
// taken: another is tried.
const Fault kFaults[] = {
    {2, EMFILE, "Too many open files"}, {2, EACCES, "File access denied"},
    {4, EACCES, "File access denied"},  {7, EACCES, "File access denied"},
    {7, ENOSPC, "Disk full"},           {8, ENOSPC, "Disk full"},
    {8, EDQUOT, "Disk full"},           {11, EROFS, "File access denied"},
    {14, EXDEV, "I/O error 18"},        {9, EPERM, ""},
    {16, EINVAL, ""},                   {12, EEXIST, ""},
};

TEST_P(FailingWriteTest, ReportNamesTheFailure) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(std::to_string(fault.step) + ": errno " + std::to_string(fault.err));
    FaultyEnv env(fault.step, fault.err);
    writeWithMode(env, fault.report);
  }
}

// Without /proc (a chroot, a minimal container) an unnamed file cannot be
// named; the new file is then written under a temporary name instead.
TEST_P(FailingWriteTest, WithoutProcTheNewFileIsWrittenUnderAName) {
  FaultyEnv clean;
  ASSERT_EQ(write(clean), "");
  const std::vector<std::string>& calls = clean.calls();
  const auto linkat = std::find(calls.begin(), calls.end(), "linkat");
  ASSERT_NE(linkat, calls.end());

  FaultyEnv env(static_cast<int>(linkat - calls.begin()) + 1, ENOENT);
  writeWithMode(env, "");
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingWriteTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FailingOpenTest, EachStepLeavesTheTable) {
  TempDir dir;
  const std::string file = dir / "Mirvane.bin";
  saveBook(fullBook(), file);
  const std::vector<std::string> steps = {"fstatat", "open", "fstat", "read", "close"};
  const PhoneBook before = bookOfNames({"Anna", "Boris"});

  FaultyEnv clean;
  PhoneBook opened = before;
  openBook(file, opened, clean);
  ASSERT_EQ(clean.calls(), steps);

  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ": " + steps[i]);
    FaultyEnv env(static_cast<int>(i) + 1, EIO);
    PhoneBook book = before;
    EXPECT_EQ(failureOf([&] { openBook(file, book, env); }), "I/O error 5");
    EXPECT_TRUE(sameTable(book, before));
  }
}

}  // namespace
}  // namespace mirvane
