// Case changes for the ASCII letters only: vCard names, parameters and CSV
// headers compare without case, and UTF-8 bytes must pass untouched.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);

// Whether text begins with prefix, which is given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace mirvane
