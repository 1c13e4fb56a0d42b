#include "sync/book_side.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "exchange/book_records.h"
#include "storage/io_error.h"

namespace mirvane::sync {
namespace {

[[noreturn]] void unusable(const std::string& path, const IoError& error) {
  throw BookUnusable(path + ": " + ioErrorText(error.kind(), error.systemError()));
}

bool missing(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

void checkFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
  if (!std::filesystem::is_directory(folder))
    throw BookUnusable(path + ": the folder " + folder.string() + " does not exist");
}

BookFile loadBook(const std::string& path) {
  BookFile file;
  if (missing(path)) {
    checkFolder(path);
    return file;
  }
  try {
    file.stamp = readBookImage(path, file.image);
  } catch (const IoError& error) {
    unusable(path, error);
  }
  if (!std::equal(kSignature.begin(), kSignature.end(), file.image.begin()))
    throw BookUnusable(path + " is not a Mirvane phone book (it lacks the signature); nothing was sent");
  decodeBook(file.image, file.book);
  file.exists = true;
  return file;
}

std::optional<BookFile> changedSince(const BookFile& read, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  if (read.exists && stampOf(st) == read.stamp) return std::nullopt;
  BookFile now = loadBook(path);
  if (read.exists && now.image == read.image) return std::nullopt;
  return now;
}

FileStamp storeBook(const PhoneBook& book, const std::string& path) {
  try {
    return saveBook(book, path);
  } catch (const IoError& error) {
    unusable(path, error);
  }
}

}  // namespace mirvane::sync
