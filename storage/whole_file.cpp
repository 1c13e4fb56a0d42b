#include "storage/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "storage/file_descriptor.h"
#include "storage/folder.h"
#include "storage/io_error.h"

namespace mirvane {

std::string readToEnd(int fd, Env& env) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = env.read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) return bytes;
    // One byte past the limit is enough to know, whatever the source holds.
    if (bytes.size() + static_cast<std::size_t>(n) > kWholeFileLimit)
      throw IoError(IoKind::TooLarge);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string readWholeFile(const std::string& path, Readable readable, Env& env) {
  struct stat st;
  const bool regularOnly = readable == Readable::RegularOnly;
  // Refused unopened, as opening a device may already act on it.
  if (regularOnly && env.fstatat(AT_FDCWD, path, &st, 0) != 0) throw openFailure(env, path);
  if (regularOnly && !S_ISREG(st.st_mode)) throw IoError(IoKind::AccessDenied);
  // Non-blocking in case the name was swapped for a pipe since the check.
  const int nonBlocking = regularOnly ? O_NONBLOCK : 0;
  FileDescriptor fd(env, env.open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | nonBlocking, 0));
  if (!fd.valid()) throw openFailure(env, path);
  if (env.fstat(fd.get(), &st) != 0) throwErrno();
  if (regularOnly && !S_ISREG(st.st_mode))
    throw IoError(IoKind::AccessDenied);
  if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > kWholeFileLimit)
    throw IoError(IoKind::TooLarge);
  std::string bytes = readToEnd(fd.get(), env);
  fd.close();
  return bytes;
}

}  // namespace mirvane
