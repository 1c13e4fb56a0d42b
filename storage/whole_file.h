// A contact file read whole, for the readers of vCard and CSV.
#pragma once

#include <cstddef>
#include <string>

#include "storage/env.h"

namespace mirvane {

// Far above any real export of contacts, and far below what would exhaust
// memory; a larger input is refused before it is read whole.
constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// All bytes of the regular file at `path`; anything else is refused as a
// denied access, unopened. Throws IoError, of kind TooLarge for more than
// kWholeFileLimit bytes.
std::string readWholeFile(const std::string& path, Env& env = Env::posix());

// All bytes of an open descriptor, to its end, with room made at once for
// the `expected` bytes the source is known to hold. Throws IoError, of kind
// TooLarge once more than kWholeFileLimit bytes have come.
std::string readToEnd(int fd, Env& env = Env::posix(), std::size_t expected = 0);

}  // namespace mirvane
