#include "storage/regular_file.h"

#include <fcntl.h>

#include "storage/folder.h"
#include "storage/io_error.h"

namespace mirvane {

RegularFile openRegularFile(const std::string& path, Env& env) {
  struct stat st;
  if (env.fstatat(AT_FDCWD, path, &st, 0) != 0) throw openFailure(env, path);
  if (!S_ISREG(st.st_mode)) throw IoError(IoKind::AccessDenied);
  // Non-blocking in case the name was swapped for a pipe since the check.
  RegularFile file{{env, env.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0)}, {}};
  if (!file.fd.valid()) throw openFailure(env, path);
  if (env.fstat(file.fd.get(), &file.st) != 0) throwErrno();
  if (!S_ISREG(file.st.st_mode)) throw IoError(IoKind::AccessDenied);
  return file;
}

}  // namespace mirvane
