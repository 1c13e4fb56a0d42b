#pragma once

#include <string>

namespace mirvane {

// The folder that holds `path`: "." for a bare name.
std::string folderOf(const std::string& path);

// The last part of `path`: its name within folderOf(path).
std::string nameIn(const std::string& path);

}  // namespace mirvane
