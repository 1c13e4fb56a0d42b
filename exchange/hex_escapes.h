// "%41" in a URI and "=41" in quoted-printable: a marker and two hex
// digits for one byte.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Replaces each marker followed by two hex digits (either case) with its
// byte; a marker without them stays as it is.
std::string decodeHexEscapes(std::string_view text, char marker);

}  // namespace mirvane
