#include <gtest/gtest.h>

#include <cerrno>

#include "storage/io_error.h"

namespace mirvane {
namespace {

struct TextCase {
  IoKind kind;
  int systemError;
  const char* text;
};

const TextCase kTextCases[] = {
    {IoKind::FileNotFound, ENOENT, "File not found"},
    {IoKind::InvalidFilename, 0, "Invalid filename"},
    {IoKind::TooManyOpenFiles, EMFILE, "Too many open files"},
    {IoKind::AccessDenied, 0, "File access denied"},
    {IoKind::ReadBeyondEnd, 0, "Read beyond end of file"},
    {IoKind::DiskFull, ENOSPC, "Disk full"},
    {IoKind::TooLarge, 0, "File too large"},
    {IoKind::System, 21, "I/O error 21"},
    {IoKind::System, 1, "I/O error 1"},
    {IoKind::System, 116, "I/O error 116"},
};

TEST(IoErrorTest, TextOfEachKind) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(ioErrorText(c.kind, c.systemError), c.text);
    EXPECT_STREQ(IoError(c.kind, c.systemError).what(), c.text);
  }
}

struct ErrnoCase {
  int err;
  IoKind kind;
  const char* text;
};

// System errors whose numbers happen to equal another message's number (EIO
// is 5, EINTR 4, ESRCH 3) still read as the system's own "I/O error N".
const ErrnoCase kErrnoCases[] = {
    {ENOENT, IoKind::FileNotFound, "File not found"},
    {ENOTDIR, IoKind::InvalidFilename, "Invalid filename"},
    {ENAMETOOLONG, IoKind::InvalidFilename, "Invalid filename"},
    {EMFILE, IoKind::TooManyOpenFiles, "Too many open files"},
    {ENFILE, IoKind::TooManyOpenFiles, "Too many open files"},
    {EACCES, IoKind::AccessDenied, "File access denied"},
    {EPERM, IoKind::AccessDenied, "File access denied"},
    {EROFS, IoKind::AccessDenied, "File access denied"},
    {ENOSPC, IoKind::DiskFull, "Disk full"},
    {EDQUOT, IoKind::DiskFull, "Disk full"},
    {EFBIG, IoKind::DiskFull, "Disk full"},
    {EISDIR, IoKind::System, "I/O error 21"},
    {EBUSY, IoKind::System, "I/O error 16"},
    {EIO, IoKind::System, "I/O error 5"},
    {EINTR, IoKind::System, "I/O error 4"},
    {ESRCH, IoKind::System, "I/O error 3"},
    {ENETUNREACH, IoKind::System, "I/O error 101"},
};

TEST(IoErrorTest, ErrnoGivesTheKindAndKeepsTheNumber) {
  for (const ErrnoCase& c : kErrnoCases) {
    IoError error = ioErrorFromErrno(c.err);
    EXPECT_EQ(error.kind(), c.kind) << "errno " << c.err;
    EXPECT_EQ(error.systemError(), c.err);
    EXPECT_STREQ(error.what(), c.text) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace mirvane
