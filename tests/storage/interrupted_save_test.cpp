// A program killed while it saves leaves the old file or the new one,
// never a mixture or a shorter file. Between naming the new file and
// renaming it a kill can leave its hidden temporary name; the next save
// leaves that alone, as it leaves every file but its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "storage/phonebook_file.h"
#include "tests/book/book_builder.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

[[noreturn]] void saveForever(const PhoneBook& first, const PhoneBook& second,
                              const std::string& path) {
  try {
    for (;;) {
      saveBook(first, path);
      saveBook(second, path);
    }
  } catch (...) {
    ::_exit(1);
  }
}

// ".Mirvane.bin." and six letters or digits.
bool isTempName(const std::string& name) {
  const std::string prefix = ".Mirvane.bin.";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](unsigned char c) { return std::isalnum(c); });
}

TEST(InterruptedSaveTest, KilledWhileSavingLeavesOneWholeImage) {
  TempDir dir;
  const std::string file = dir / "Mirvane.bin";
  const PhoneBook first = bookOfNames({"Anna", "Boris"});
  const PhoneBook second = fullBook();
  saveBook(second, file);
  const std::string secondImage = readBytes(file);
  saveBook(first, file);
  const std::string firstImage = readBytes(file);

  for (int round = 0; round < 20; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveForever(first, second, file);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + round % 5));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself in round " << round;

    std::string image = readBytes(file);
    EXPECT_TRUE(image == firstImage || image == secondImage)
        << "round " << round << ": a file of " << image.size() << " bytes";
    const std::vector<std::string> names = dir.names();
    for (const std::string& name : names)
      EXPECT_TRUE(name == "Mirvane.bin" || isTempName(name)) << name;

    saveBook(first, file);
    EXPECT_EQ(readBytes(file), firstImage);
    EXPECT_EQ(dir.names(), names) << "round " << round;
  }
}

}  // namespace
}  // namespace mirvane
