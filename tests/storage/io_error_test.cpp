#include <gtest/gtest.h>

#include <cerrno>

#include "storage/io_error.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

struct TextCase {
  int code;
  const char* text;
};

const TextCase kTextCases[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
    {21, "I/O error 21"},
    {1, "I/O error 1"},
    {116, "I/O error 116"},
};

TEST(IoErrorTest, TextOfEachCode) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(ioErrorText(c.code), c.text);
    EXPECT_STREQ(IoError(c.code).what(), c.text);
  }
}

struct ErrnoCase {
  int err;
  int code;
};

const ErrnoCase kErrnoCases[] = {
    {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},
    {EACCES, 5},  {EPERM, 5},        {EROFS, 5},  {ENOSPC, 101},
    {EDQUOT, 101}, {EFBIG, 101},     {EISDIR, 21}, {EBUSY, EBUSY},
};

TEST(IoErrorTest, ErrnoMapsOntoCodes) {
  TempDir dir;
  for (const ErrnoCase& c : kErrnoCases)
    EXPECT_EQ(ioCodeFromErrno(c.err, dir / "Mirvane.bin"), c.code) << "errno " << c.err;
}

TEST(IoErrorTest, MissingFileDependsOnItsFolder) {
  TempDir dir;
  EXPECT_EQ(ioCodeFromErrno(ENOENT, dir / "Mirvane.bin"), 2);
  EXPECT_EQ(ioCodeFromErrno(ENOENT, "Mirvane.bin"), 2);
  EXPECT_EQ(ioCodeFromErrno(ENOENT, dir / "missing/Mirvane.bin"), 3);
}

}  // namespace
}  // namespace mirvane
