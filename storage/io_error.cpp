#include "storage/io_error.h"

#include <cerrno>

namespace mirvane {

IoError::IoError(IoKind kind, int systemError)
    : std::runtime_error(ioErrorText(kind, systemError)), kind_(kind), systemError_(systemError) {}

std::string ioErrorText(IoKind kind, int systemError) {
  switch (kind) {
    case IoKind::FileNotFound: return "File not found";
    case IoKind::InvalidFilename: return "Invalid filename";
    case IoKind::TooManyOpenFiles: return "Too many open files";
    case IoKind::AccessDenied: return "File access denied";
    case IoKind::ReadBeyondEnd: return "Read beyond end of file";
    case IoKind::DiskFull: return "Disk full";
    case IoKind::TooLarge: return "File too large";
    case IoKind::System: break;
  }
  return "I/O error " + std::to_string(systemError);
}

IoError ioErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return IoError(IoKind::FileNotFound, err);
    case ENOTDIR:
    case ENAMETOOLONG: return IoError(IoKind::InvalidFilename, err);
    case EMFILE:
    case ENFILE: return IoError(IoKind::TooManyOpenFiles, err);
    case EACCES:
    case EPERM:
    case EROFS: return IoError(IoKind::AccessDenied, err);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return IoError(IoKind::DiskFull, err);
    default: return IoError(IoKind::System, err);
  }
}

void throwErrno() { throw ioErrorFromErrno(errno); }

}  // namespace mirvane
