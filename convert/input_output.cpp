#include "convert/input_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "convert/options.h"
#include "storage/file_descriptor.h"
#include "storage/folder.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/whole_file.h"

namespace mirvane::converter {

namespace {

// A pipe, such as a shell's <(…), or a device, read to its end.
std::string readStream(const std::string& path, Env& env) {
  FileDescriptor fd(env, env.open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd.valid()) throw openFailure(env, path);
  std::string bytes = readToEnd(fd.get(), env);
  fd.close();
  return bytes;
}

}  // namespace

std::string readWhole(const std::string& path) {
  Env& env = Env::posix();
  if (path == kStandardStream) return readToEnd(STDIN_FILENO, env);
  struct stat st;
  bool stream = env.fstatat(AT_FDCWD, path, &st, 0) == 0 && !S_ISREG(st.st_mode) &&
                !S_ISDIR(st.st_mode);
  // A file, a folder or a missing name meets the window's rules.
  return stream ? readStream(path, env) : readWholeFile(path, env);
}

void writeStandardOutput(std::string_view bytes) {
  writeAll(Env::posix(), STDOUT_FILENO, bytes);
}

void bookFromImage(std::string_view bytes, PhoneBook& book) {
  if (bytes.size() < kBookFileSize) throw IoError(IoKind::ReadBeyondEnd);
  BookImage image;
  std::copy_n(bytes.begin(), kBookFileSize, image.begin());
  decodeBook(image, book);
}

}  // namespace mirvane::converter
