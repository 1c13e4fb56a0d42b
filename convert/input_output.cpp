#include "convert/input_output.h"

#include <unistd.h>

#include <algorithm>

#include "convert/options.h"
#include "storage/file_descriptor.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/whole_file.h"

namespace mirvane::converter {

std::string readWhole(const std::string& path) {
  if (path == kStandardStream) return readToEnd(STDIN_FILENO);
  return readWholeFile(path, Readable::PipesToo);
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
