// A failed file operation, carried by the code that picks its message.
#pragma once

#include <stdexcept>
#include <string>

namespace mirvane {

enum IoCode {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kInvalidNumericInput = 106,
};

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);  // one of IoCode
  IoError(int code, const std::string& text);
  int code() const { return code_; }

 private:
  int code_;
};

// The message shown for a code: the fixed texts, else "I/O error N".
std::string ioErrorText(int code);

// The failure for errno after an operation on `path`. A missing file whose
// folder is missing too counts as an invalid name. A system error with no
// code of its own keeps its number and reads "I/O error N", also where N
// happens to equal one of the codes (EIO is 5).
IoError ioErrorFromErrno(int err, const std::string& path);

// Throws the IoError for errno after an operation on `path`.
[[noreturn]] void throwErrno(const std::string& path);

}  // namespace mirvane
