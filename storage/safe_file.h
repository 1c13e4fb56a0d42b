// Replaces a file's whole content so that a failure at any point, a crash
// or a power cut included, leaves either the old file or the new one.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// Writes `content` to a file in `path`'s folder, flushes it to disk and
// renames it over `path`. An existing file that may not be written is
// refused and kept; a replaced file keeps its permissions. Throws IoError.
void replaceFile(const std::string& path, std::string_view content);

}  // namespace mirvane
