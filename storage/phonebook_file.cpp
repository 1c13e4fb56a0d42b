#include "storage/phonebook_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/io_error.h"
#include "storage/regular_file.h"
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

FileStamp saveBook(const PhoneBook& book, const std::string& path, Env& env) {
  BookImage image = encodeBook(book);
  return replaceFile(path, {reinterpret_cast<const char*>(image.data()), image.size()}, env);
}

FileStamp readBookImage(const std::string& path, BookImage& image, Env& env) {
  RegularFile file = openRegularFile(path, env);
  std::size_t filled = 0;
  while (filled < image.size()) {
    ssize_t n = env.read(file.fd.get(), image.data() + filled, image.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) throw IoError(IoKind::ReadBeyondEnd);
    filled += static_cast<std::size_t>(n);
  }
  file.fd.close();
  return stampOf(file.st);
}

FileStamp openBook(const std::string& path, PhoneBook& book, Env& env) {
  BookImage image;
  FileStamp stamp = readBookImage(path, image, env);
  decodeBook(image, book);
  return stamp;
}

}  // namespace mirvane
