#include "storage/io_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "storage/folder.h"

namespace mirvane {
namespace {

std::string systemErrorText(int err) { return "I/O error " + std::to_string(err); }

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

IoError::IoError(int code) : IoError(code, ioErrorText(code)) {}

IoError::IoError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}

std::string ioErrorText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return systemErrorText(code);
  }
}

IoError ioErrorFromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return IoError(isFolder(folderOf(path)) ? kFileNotFound : kInvalidFilename);
    case ENOTDIR:
    case ENAMETOOLONG: return IoError(kInvalidFilename);
    case EMFILE:
    case ENFILE: return IoError(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS: return IoError(kAccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return IoError(kDiskFull);
    default: return IoError(err, systemErrorText(err));
  }
}

void throwErrno(const std::string& path) { throw ioErrorFromErrno(errno, path); }

}  // namespace mirvane
