// UTF-8 text as vCard and CSV files carry it.
#pragma once

#include <string_view>

namespace mirvane {

// The offset of the first byte that is not part of a well-formed UTF-8
// sequence, or npos for valid text.
std::size_t firstNonUtf8(std::string_view text);

// The text without the byte order mark that some editors write first.
std::string_view withoutByteOrderMark(std::string_view text);

}  // namespace mirvane
