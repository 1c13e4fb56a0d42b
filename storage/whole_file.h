// A contact file read whole, for the readers of vCard and CSV.
#pragma once

#include <cstddef>
#include <string>

#include "storage/env.h"

namespace mirvane {

// Far above any real export of contacts, and far below what would exhaust
// memory; a larger input is refused before it is read whole.
constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

enum class Readable {
  RegularOnly,  // a pipe, a device or a folder is refused as a denied access
  PipesToo,     // a pipe such as a shell's <(…) is read to its end
};

// All bytes of the file at `path`. Throws IoError, of kind TooLarge for
// more than kWholeFileLimit bytes.
std::string readWholeFile(const std::string& path, Readable readable, Env& env = Env::posix());

// All bytes of an open descriptor, to its end. Throws IoError, of kind
// TooLarge once more than kWholeFileLimit bytes have come.
std::string readToEnd(int fd, Env& env = Env::posix());

}  // namespace mirvane
