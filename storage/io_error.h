// A failed file operation: what kind of failure it was, which picks the
// message, and the system's own error number, kept apart so that an I/O
// error with errno 5 never reads as a refused access.
#pragma once

#include <stdexcept>
#include <string>

namespace mirvane {

enum class IoKind {
  FileNotFound,      // "File not found"
  InvalidFilename,   // "Invalid filename"
  TooManyOpenFiles,  // "Too many open files"
  AccessDenied,      // "File access denied"
  ReadBeyondEnd,     // "Read beyond end of file"
  DiskFull,          // "Disk full"
  TooLarge,          // "File too large"
  System,            // "I/O error N", N the system's error number
};

class IoError : public std::runtime_error {
 public:
  // `systemError` is the errno behind the failure, 0 when the system
  // reported none (a short read, a file that is not a regular file).
  explicit IoError(IoKind kind, int systemError = 0);

  IoKind kind() const { return kind_; }
  int systemError() const { return systemError_; }

 private:
  IoKind kind_;
  int systemError_;
};

// The message shown for a failure, without the report's full stop.
std::string ioErrorText(IoKind kind, int systemError);

// The failure for errno after an operation on a file. ENOENT reads as a
// missing file; callers that know the folder is missing say so themselves.
IoError ioErrorFromErrno(int err);

// Throws the IoError for the current errno.
[[noreturn]] void throwErrno();

}  // namespace mirvane
