// Whether bytes are UTF-8 text, as CSV files must be.
#pragma once

#include <string_view>

namespace mirvane {

// The offset of the first byte that is not part of a well-formed UTF-8
// sequence (RFC 3629), or npos for valid text.
std::size_t firstNonUtf8(std::string_view text);

}  // namespace mirvane
