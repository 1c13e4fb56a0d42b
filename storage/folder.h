#pragma once

#include <string>

#include "storage/env.h"
#include "storage/io_error.h"

namespace mirvane {

// The folder that holds `path`: "." for a bare name.
std::string folderOf(const std::string& path);

// The last part of `path`: its name within folderOf(path).
std::string nameIn(const std::string& path);

// The failure, for errno, of finding or opening `path` to read it: a
// missing file whose folder is missing too is an invalid name.
IoError openFailure(Env& env, const std::string& path);

}  // namespace mirvane
