#include "storage/phonebook_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/file_descriptor.h"
#include "storage/folder.h"
#include "storage/io_error.h"
#include "storage/safe_file.h"

namespace mirvane {
namespace {

// A field's text in a slot image, cut to the field's capacity so that an
// oversized length byte never reads into the next field.
std::string_view imageText(const std::uint8_t* slot, Field field) {
  const std::uint8_t* start = slot + layout(field).offset;
  std::size_t length = std::min<std::size_t>(start[0], capacity(field));
  return {reinterpret_cast<const char*>(start + 1), length};
}

}  // namespace

BookImage encodeBook(const PhoneBook& book) {
  BookImage image{};
  std::copy(kSignature.begin(), kSignature.end(), image.begin());
  image[kCountOffset] = static_cast<std::uint8_t>(book.NextNo - 1);
  std::memcpy(image.data() + kSlotsOffset, book.Contacts.data(), kSlotCount * kContactSize);
  return image;
}

void decodeBook(const BookImage& image, PhoneBook& book) {
  book.NextNo = 1;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::uint8_t* source = image.data() + kSlotsOffset + (slot - 1) * kContactSize;
    storeField(book, slot, Field::Name, imageText(source, Field::Name));
    if (fieldText(book, slot, Field::Name).empty()) break;
    for (Field field : kFields)
      if (field != Field::Name) storeField(book, slot, field, imageText(source, field));
    book.NextNo = slot + 1;
  }
  for (int slot = book.NextNo; slot <= kSlotCount; ++slot) emptySlot(book, slot);
}

void saveBook(const PhoneBook& book, const std::string& path, Env& env) {
  BookImage image = encodeBook(book);
  replaceFile(path, {reinterpret_cast<const char*>(image.data()), image.size()}, env);
}

BookImage readBookImage(const std::string& path, Env& env) {
  struct stat st;
  if (env.fstatat(AT_FDCWD, path, &st, 0) != 0) throw openFailure(env, path);
  if (!S_ISREG(st.st_mode)) throw IoError(IoKind::AccessDenied);
  // Non-blocking in case the name was swapped for a pipe since the check.
  FileDescriptor fd(env, env.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd.valid()) throw openFailure(env, path);
  if (env.fstat(fd.get(), &st) != 0) throwErrno();
  if (!S_ISREG(st.st_mode)) throw IoError(IoKind::AccessDenied);
  BookImage image;
  std::size_t filled = 0;
  while (filled < image.size()) {
    ssize_t n = env.read(fd.get(), image.data() + filled, image.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) throw IoError(IoKind::ReadBeyondEnd);
    filled += static_cast<std::size_t>(n);
  }
  fd.close();
  return image;
}

void openBook(const std::string& path, PhoneBook& book, Env& env) {
  decodeBook(readBookImage(path, env), book);
}

}  // namespace mirvane
