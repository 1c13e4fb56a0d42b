#include "storage/whole_file.h"

#include <algorithm>
#include <cerrno>

#include "storage/io_error.h"
#include "storage/regular_file.h"

namespace mirvane {

std::string readToEnd(int fd, Env& env, std::size_t expected) {
  std::string bytes;
  bytes.reserve(std::min(expected, kWholeFileLimit));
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

std::string readWholeFile(const std::string& path, Env& env) {
  RegularFile file = openRegularFile(path, env);
  const auto size = static_cast<std::size_t>(file.st.st_size);
  if (size > kWholeFileLimit) throw IoError(IoKind::TooLarge);
  std::string bytes = readToEnd(file.fd.get(), env, size);
  file.fd.close();
  return bytes;
}

}  // namespace mirvane
