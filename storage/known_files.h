// The phone book files that the window has read or written, each as it was
// then, so that the window can tell when another program has changed one
// since, and what it held before.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "book/table.h"
#include "storage/env.h"
#include "storage/file_stamp.h"

namespace mirvane {

class KnownFiles {
 public:
  explicit KnownFiles(Env& env = Env::posix()) : env_(env) {}

  // Notes the file at `path` as the program just read or wrote it, with the
  // records it then held.
  void remember(const std::string& path, const FileStamp& stamp, const PhoneBook& book);

  // True when the program read or wrote the file at `path` and it is no
  // longer as the program left it. A file gone since has nothing left to
  // lose; a file that cannot be looked at is the save's to report.
  bool changedSince(const std::string& path) const;

  // The records of the file at `path` when the program last read or wrote
  // it; nothing for a file it never did.
  std::optional<PhoneBook> bookOf(const std::string& path) const;

 private:
  // A file's place: its folder, by identity, and its name there. However
  // the path spells the folder (relative, through a link), it is the same.
  using Place = std::tuple<dev_t, ino_t, std::string>;
  struct Known {
    FileStamp stamp;
    PhoneBook book;
  };

  std::optional<Place> placeOf(const std::string& path) const;
  const Known* find(const std::string& path) const;

  Env& env_;
  std::map<Place, Known> files_;
};

}  // namespace mirvane
