#pragma once

#include <string>

namespace mirvane {

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

}  // namespace mirvane
