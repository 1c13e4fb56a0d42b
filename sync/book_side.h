// The phone book as the sync sees it: records of six UTF-8 texts, and
// the file they came from, so that a run never replaces a book that
// another program saved after the run read it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/table.h"
#include "exchange/record.h"
#include "storage/file_stamp.h"
#include "storage/phonebook_file.h"

namespace mirvane::sync {

// The book cannot be used: missing folder, unreadable, not a phone book.
class BookUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The book file as a run read or wrote it last.
struct BookFile {
  PhoneBook book;
  BookImage image{};
  FileStamp stamp;
  bool exists = false;
};

// Throws BookUnusable when the folder of `path` does not exist.
void checkFolder(const std::string& path);

// An empty book where the file does not exist yet but its folder does.
// Only a phone book is synced, as its contents go to the user's phone: a
// file without the signature is refused. Throws BookUnusable.
BookFile loadBook(const std::string& path);

// The book as it stands on disk now, where it differs from `read`: another
// program saved it since. Throws BookUnusable.
std::optional<BookFile> changedSince(const BookFile& read, const std::string& path);

// Throws BookUnusable.
FileStamp storeBook(const PhoneBook& book, const std::string& path);

}  // namespace mirvane::sync
