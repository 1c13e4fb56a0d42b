#pragma once

#include <sys/stat.h>

#include <string>

#include "storage/env.h"
#include "storage/file_descriptor.h"

namespace mirvane {

// A regular file open for reading, and what fstat told of it once open.
struct RegularFile {
  FileDescriptor fd;
  struct stat st;
};

// Opens the file `path` names, through links, to read it. Anything but a
// regular file (a pipe, a device, a folder) is refused as a denied access
// without being opened, as opening a device may already act on it.
// Throws IoError.
RegularFile openRegularFile(const std::string& path, Env& env);

}  // namespace mirvane
