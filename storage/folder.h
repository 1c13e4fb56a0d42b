#pragma once

#include <string>

namespace mirvane {

// The folder that holds `path`: "." for a bare name.
std::string folderOf(const std::string& path);

}  // namespace mirvane
