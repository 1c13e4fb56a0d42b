#include "storage/io_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "storage/folder.h"

namespace mirvane {
namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

IoError::IoError(int code) : std::runtime_error(ioErrorText(code)), code_(code) {}

std::string ioErrorText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

int ioCodeFromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return isFolder(folderOf(path)) ? kFileNotFound : kInvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG: return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    default: return err;
  }
}

void throwErrno(const std::string& path) {
  throw IoError(ioCodeFromErrno(errno, path));
}

}  // namespace mirvane
