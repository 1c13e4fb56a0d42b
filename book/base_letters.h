// The letters that stand for a character the code page lacks: a letter
// with a mark becomes its base letter (ü→u, é→e, ő→o), which Unicode's
// decomposition gives, through ICU, and a letter that has no decomposition
// the letters it is written with where the mark cannot go (ß→ss, ł→l).
#pragma once

#include <optional>
#include <string>

namespace mirvane {

// Code page bytes; empty for a combining mark, which goes with the letter
// before it. Nothing for a character with no base letter that the code
// page holds: a sign, a letter of another script.
std::optional<std::string> baseLetters(char32_t character);

}  // namespace mirvane
