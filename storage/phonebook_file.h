// The phone book file: a fixed 12,832-byte image of the table.
//
//   offset  size    content
//   0       16      signature "Vexlomardinquist", no length byte
//   16      16      count block: byte 4 (offset 20) holds the record count
//   32      12,800  slots 1 to 100, 128 bytes each, as the table holds them
//
// Every other byte is written as zero. Readers take neither the signature
// nor the count: the records are the slots up to the first empty name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/table.h"
#include "storage/env.h"
#include "storage/file_stamp.h"

namespace mirvane {

constexpr std::string_view kSignature = "Vexlomardinquist";
constexpr std::size_t kCountOffset = 20;
constexpr std::size_t kSlotsOffset = 32;
constexpr std::size_t kBookFileSize = kSlotsOffset + kSlotCount * kContactSize;

constexpr const char* kBookFileName = "Mirvane.bin";

using BookImage = std::array<std::uint8_t, kBookFileSize>;

BookImage encodeBook(const PhoneBook& book);

// Replaces the records with those of the image and empties the rest.
void decodeBook(const BookImage& image, PhoneBook& book);

// Both throw IoError; a failed read leaves the book untouched. Only a
// regular file is read: anything else is refused as a denied access,
// without being opened, so a pipe or a device never blocks. Each gives the
// stamp of the file as it read or wrote it.
FileStamp saveBook(const PhoneBook& book, const std::string& path, Env& env = Env::posix());
FileStamp openBook(const std::string& path, PhoneBook& book, Env& env = Env::posix());

// The file's first kBookFileSize bytes as they stand, for a reader that
// looks at more than the records (the signature). Throws IoError as
// openBook does.
FileStamp readBookImage(const std::string& path, BookImage& image, Env& env = Env::posix());

}  // namespace mirvane
