#include "storage/known_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "storage/folder.h"

namespace mirvane {

void KnownFiles::remember(const std::string& path, const FileStamp& stamp, const PhoneBook& book) {
  if (std::optional<Place> place = placeOf(path)) files_[*place] = {stamp, book};
}

bool KnownFiles::changedSince(const std::string& path) const {
  const Known* known = find(path);
  struct stat st;
  if (!known || env_.fstatat(AT_FDCWD, path, &st, 0) != 0) return false;
  return stampOf(st) != known->stamp;
}

std::optional<PhoneBook> KnownFiles::bookOf(const std::string& path) const {
  const Known* known = find(path);
  if (!known) return std::nullopt;
  return known->book;
}

const KnownFiles::Known* KnownFiles::find(const std::string& path) const {
  std::optional<Place> place = placeOf(path);
  if (!place) return nullptr;
  auto known = files_.find(*place);
  return known == files_.end() ? nullptr : &known->second;
}

std::optional<KnownFiles::Place> KnownFiles::placeOf(const std::string& path) const {
  struct stat folder;
  if (env_.fstatat(AT_FDCWD, folderOf(path), &folder, 0) != 0) return std::nullopt;
  return Place{folder.st_dev, folder.st_ino, nameIn(path)};
}

}  // namespace mirvane
