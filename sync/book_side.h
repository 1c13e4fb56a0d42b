// The phone book as the sync sees it: records of six UTF-8 texts.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane::sync {

// The book cannot be used: missing folder, unreadable, not a phone book.
class BookUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An empty book where the file does not exist yet but its folder does.
PhoneBook loadBook(const std::string& path);

std::vector<FieldTexts> bookRecords(const PhoneBook& book);

// Throws BookUnusable.
void storeBook(const PhoneBook& book, const std::string& path);

}  // namespace mirvane::sync
