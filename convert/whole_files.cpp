/*
 * Reads a whole stream or a named file into memory, writes bytes to standard output, and decodes a
 * phone book image held in memory; readAll reads in chunks until the end of input.
 */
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

std::string readAll(Env& env, int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = env.read(fd, buffer, sizeof buffer);
    // A read cut short by a signal is tried again; any other error throws from errno.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string readWhole(const std::string& path) {
  Env& env = Env::posix();
  if (path == "-") return readAll(env, STDIN_FILENO);
  FileDescriptor fd(env, env.open(path, O_RDONLY | O_CLOEXEC, 0));
  if (!fd.valid()) throwErrno();
  std::string bytes = readAll(env, fd.get());
  fd.close();
  return bytes;
}

void writeStandardOutput(std::string_view bytes) {
  writeAll(Env::posix(), STDOUT_FILENO, bytes);
}

void bookFromImage(std::string_view bytes, PhoneBook& book) {
  // Fewer bytes than an image throw a short read before any decoding; bytes past kBookFileSize are
  // ignored.
  if (bytes.size() < kBookFileSize) throw IoError(IoKind::ReadBeyondEnd);
  BookImage image;
  std::copy_n(bytes.begin(), kBookFileSize, image.begin());
  decodeBook(image, book);
}

}  // namespace mirvane
