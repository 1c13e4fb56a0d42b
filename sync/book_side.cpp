#include "sync/book_side.h"

#include <sys/stat.h>

#include <filesystem>

#include "exchange/book_records.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"

namespace mirvane::sync {
namespace {

[[noreturn]] void unusable(const std::string& path, const IoError& error) {
  throw BookUnusable(path + ": " + ioErrorText(error.kind(), error.systemError()));
}

}  // namespace

PhoneBook loadBook(const std::string& path) {
  PhoneBook book;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
    std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    if (!std::filesystem::is_directory(folder))
      throw BookUnusable(path + ": the folder " + folder.string() + " does not exist");
    return book;
  }
  try {
    openBook(path, book);
  } catch (const IoError& error) {
    unusable(path, error);
  }
  return book;
}

std::vector<FieldTexts> bookRecords(const PhoneBook& book) {
  std::vector<FieldTexts> records;
  for (int slot = 1; slot < book.NextNo; ++slot) records.push_back(recordTexts(book, slot));
  return records;
}

void storeBook(const PhoneBook& book, const std::string& path) {
  try {
    saveBook(book, path);
  } catch (const IoError& error) {
    unusable(path, error);
  }
}

}  // namespace mirvane::sync
