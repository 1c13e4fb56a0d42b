// Words that people type, such as CSV headers and the labels of numbers,
// compared without case: the ASCII and the Russian letters.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// UTF-8 text with its ASCII and Cyrillic capitals (А to Я, Ѐ to Џ) in lower
// case; every other byte as it was.
std::string foldedCase(std::string_view utf8);

}  // namespace mirvane
