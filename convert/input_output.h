// Reading and writing a side of the conversion in one piece: a named file,
// or standard input and output. Everything is read before anything is
// written, and standard output gets its bytes only once they are complete.
#pragma once

#include <string>
#include <string_view>

#include "book/table.h"

namespace mirvane::converter {

// All bytes of the file, or of standard input for "-". A pipe or a device
// is read to its end; a folder is refused as a denied access. Throws
// IoError, of kind TooLarge past kWholeFileLimit bytes.
std::string readWhole(const std::string& path);

// Writes all bytes to standard output. Throws IoError.
void writeStandardOutput(std::string_view bytes);

// The book in a phone book image held in memory, read by the open
// command's rules; fewer bytes than an image fail as a short read.
void bookFromImage(std::string_view bytes, PhoneBook& book);

}  // namespace mirvane::converter
