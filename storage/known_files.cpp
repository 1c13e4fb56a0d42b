#include "storage/known_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "storage/folder.h"

namespace mirvane {

void KnownFiles::remember(const std::string& path, const FileStamp& stamp) {
  if (std::optional<Place> place = placeOf(path)) stamps_[*place] = stamp;
}

bool KnownFiles::changedSince(const std::string& path) const {
  std::optional<Place> place = placeOf(path);
  if (!place) return false;
  auto known = stamps_.find(*place);
  struct stat st;
  if (known == stamps_.end() || env_.fstatat(AT_FDCWD, path, &st, 0) != 0) return false;
  return stampOf(st) != known->second;
}

std::optional<KnownFiles::Place> KnownFiles::placeOf(const std::string& path) const {
  struct stat folder;
  if (env_.fstatat(AT_FDCWD, folderOf(path), &folder, 0) != 0) return std::nullopt;
  return Place{folder.st_dev, folder.st_ino, nameIn(path)};
}

}  // namespace mirvane
