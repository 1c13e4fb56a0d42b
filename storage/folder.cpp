#include "storage/folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace mirvane {

std::string folderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

IoError openFailure(Env& env, const std::string& path) {
  int err = errno;
  struct stat folder;
  if (err == ENOENT && !(env.fstatat(AT_FDCWD, folderOf(path), &folder, 0) == 0 &&
                         S_ISDIR(folder.st_mode)))
    return IoError(IoKind::InvalidFilename, err);
  return ioErrorFromErrno(err);
}

}  // namespace mirvane
