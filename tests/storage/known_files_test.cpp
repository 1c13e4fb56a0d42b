// The window takes up, or merges with, a file that another program changed
// since the window read or wrote it. Each way another program writes a file
// must show, however little it changes; the window's own writes must not.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "storage/known_files.h"
#include "storage/phonebook_file.h"
#include "tests/book/book_builder.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

namespace fs = std::filesystem;

struct OtherWrite {
  const char* what;
  std::function<void(const std::string& path)> write;
};

void PrintTo(const OtherWrite& write, std::ostream* out) { *out << write.what; }

// The kernel stamps a change with a clock that ticks a few hundred times a
// second; a change within the tick of the last one may look the same.
void waitForTheNextTick(const struct stat& st) {
  timespec now;
  do {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  } while (now.tv_sec < st.st_ctim.tv_sec ||
           (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec <= st.st_ctim.tv_nsec));
}

// Rewrites one byte in place, with the same size and the same modification
// time, as a careless tool may.
void sameSizeSameTime(const std::string& path) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  waitForTheNextTick(before);
  std::string bytes = readBytes(path);
  bytes[40] ^= 1;
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
}

const OtherWrite kOtherWrites[] = {
    {"appended", [](const std::string& path) { writeBytes(path, readBytes(path) + "x"); }},
    {"renamed_over_it",
     [](const std::string& path) {
       writeBytes(path + ".new", readBytes(path));
       fs::rename(path + ".new", path);
     }},
    {"rewritten_in_place_with_its_time_put_back", sameSizeSameTime},
};

class KnownFilesTest : public ::testing::TestWithParam<OtherWrite> {
 protected:
  TempDir dir;
  std::string file = dir / "Mirvane.bin";
  KnownFiles known;
};

TEST_P(KnownFilesTest, AnotherProgramsWriteAfterAnOpenOrASaveShows) {
  saveBook(bookOfNames({"Anna"}), file);
  PhoneBook book;
  known.remember(file, openBook(file, book), book);
  EXPECT_FALSE(known.changedSince(file));
  GetParam().write(file);
  EXPECT_TRUE(known.changedSince(file));

  known.remember(file, saveBook(book, file), book);
  EXPECT_FALSE(known.changedSince(file));
  GetParam().write(file);
  EXPECT_TRUE(known.changedSince(file));
}

INSTANTIATE_TEST_SUITE_P(Writes, KnownFilesTest, ::testing::ValuesIn(kOtherWrites),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(KnownFiles, AFileNeverReadOrWrittenIsNotChanged) {
  TempDir dir;
  KnownFiles known;
  saveBook(bookOfNames({"Anna"}), dir / "Mirvane.bin");
  EXPECT_FALSE(known.changedSince(dir / "Mirvane.bin"));
  EXPECT_FALSE(known.changedSince(dir / "missing.bin"));
}

// Nothing is lost by writing a file that is no longer there.
TEST(KnownFiles, AFileGoneSinceIsNotChanged) {
  TempDir dir;
  KnownFiles known;
  PhoneBook anna = bookOfNames({"Anna"});
  known.remember(dir / "Mirvane.bin", saveBook(anna, dir / "Mirvane.bin"), anna);
  fs::remove(dir / "Mirvane.bin");
  EXPECT_FALSE(known.changedSince(dir / "Mirvane.bin"));
}

// The window opens by a full path and saves by a bare name in the current
// folder, which may have been reached through a link.
TEST(KnownFiles, AFileIsTheSameHoweverItsFolderIsSpelt) {
  TempDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink("real", dir / "link");
  KnownFiles known;
  PhoneBook anna = bookOfNames({"Anna"});
  known.remember(dir / "link/Mirvane.bin", saveBook(anna, dir / "link/Mirvane.bin"), anna);
  writeBytes(dir / "real/Mirvane.bin", "another program's");

  const fs::path start = fs::current_path();
  fs::current_path(dir / "real");
  bool changed = known.changedSince("Mirvane.bin");
  std::optional<PhoneBook> before = known.bookOf("Mirvane.bin");
  fs::current_path(start);
  EXPECT_TRUE(changed);
  ASSERT_TRUE(before);
  EXPECT_EQ(encodeBook(*before), encodeBook(anna));
  EXPECT_TRUE(known.changedSince(dir / "real/../real/Mirvane.bin"));
  EXPECT_FALSE(known.changedSince(dir / "real/other.bin"));
  EXPECT_FALSE(known.bookOf(dir / "real/other.bin"));
}

}  // namespace
}  // namespace mirvane
