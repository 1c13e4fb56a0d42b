// A program killed while it saves leaves the old file or the new one,
// never a mixture or a shorter file. Between linking the new file and
// renaming it a kill can leave its hidden temporary name; the next save
// clears it away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "storage/phonebook_file.h"
#include "storage/temp_name.h"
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

bool isTempOf(const std::string& name, pid_t pid) {
  std::optional<TempMaker> maker = parseTempName(name);
  return maker && maker->pid == pid;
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
    for (const std::string& name : dir.names())
      EXPECT_TRUE(name == "Mirvane.bin" || isTempOf(name, child)) << name;

    saveBook(first, file);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Mirvane.bin"}) << "round " << round;
  }
}

}  // namespace
}  // namespace mirvane
