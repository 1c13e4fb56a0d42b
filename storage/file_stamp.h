// What tells one version of a file from another without reading it: which
// file it is and when it last changed. A write in place moves the times; a
// file renamed into place by another program is another file.
#pragma once

#include <sys/stat.h>

#include <ctime>

namespace mirvane {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // Also moves when a writer puts the modification time back.
  timespec changed{};

  bool operator==(const FileStamp& other) const;
};

FileStamp stampOf(const struct stat& st);

}  // namespace mirvane
