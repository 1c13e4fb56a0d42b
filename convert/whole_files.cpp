#include "convert/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "storage/file_descriptor.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"

namespace mirvane {
namespace {

std::string readAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string readWhole(const std::string& path) {
  if (path == "-") return readAll(STDIN_FILENO);
  Env& env = Env::posix();
  FileDescriptor fd(env, env.open(path, O_RDONLY | O_CLOEXEC, 0));
  if (!fd.valid()) throwErrno();
  std::string bytes = readAll(fd.get());
  fd.close();
  return bytes;
}

void writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void bookFromImage(std::string_view bytes, PhoneBook& book) {
  if (bytes.size() < kBookFileSize) throw IoError(IoKind::ReadBeyondEnd);
  BookImage image;
  std::copy_n(bytes.begin(), kBookFileSize, image.begin());
  decodeBook(image, book);
}

}  // namespace mirvane
