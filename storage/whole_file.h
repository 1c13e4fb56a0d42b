// A contact file read whole, for the readers of vCard and CSV.
#pragma once

#include <string>

#include "storage/env.h"

namespace mirvane {

enum class Readable {
  RegularOnly,  // a pipe, a device or a folder is refused as a denied access
  PipesToo,     // a pipe such as a shell's <(…) is read to its end
};

// All bytes of the file at `path`. Throws IoError.
std::string readWholeFile(const std::string& path, Readable readable, Env& env = Env::posix());

// All bytes of an open descriptor, to its end. Throws IoError.
std::string readToEnd(int fd, Env& env = Env::posix());

}  // namespace mirvane
