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
  const char* text;
};

// System errors whose numbers equal a code (EIO is 5, EINTR 4, ESRCH 3)
// still read as the system's own "I/O error N".
const ErrnoCase kErrnoCases[] = {
    {ENOTDIR, 3, "Invalid filename"},      {ENAMETOOLONG, 3, "Invalid filename"},
    {EMFILE, 4, "Too many open files"},    {ENFILE, 4, "Too many open files"},
    {EACCES, 5, "File access denied"},     {EPERM, 5, "File access denied"},
    {EROFS, 5, "File access denied"},      {ENOSPC, 101, "Disk full"},
    {EDQUOT, 101, "Disk full"},            {EFBIG, 101, "Disk full"},
    {EISDIR, 21, "I/O error 21"},          {EBUSY, EBUSY, "I/O error 16"},
    {EIO, 5, "I/O error 5"},               {EINTR, 4, "I/O error 4"},
    {ESRCH, 3, "I/O error 3"},             {ENETUNREACH, 101, "I/O error 101"},
};

TEST(IoErrorTest, ErrnoMapsOntoCodes) {
  TempDir dir;
  for (const ErrnoCase& c : kErrnoCases) {
    IoError error = ioErrorFromErrno(c.err, dir / "Mirvane.bin");
    EXPECT_EQ(error.code(), c.code) << "errno " << c.err;
    EXPECT_STREQ(error.what(), c.text) << "errno " << c.err;
  }
}

TEST(IoErrorTest, MissingFileDependsOnItsFolder) {
  TempDir dir;
  EXPECT_EQ(ioErrorFromErrno(ENOENT, dir / "Mirvane.bin").code(), 2);
  EXPECT_EQ(ioErrorFromErrno(ENOENT, "Mirvane.bin").code(), 2);
  EXPECT_EQ(ioErrorFromErrno(ENOENT, dir / "missing/Mirvane.bin").code(), 3);
}

}  // namespace
}  // namespace mirvane
