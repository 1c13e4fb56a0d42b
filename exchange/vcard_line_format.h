// How a vCard content line is laid out in the file: folded, or
// quoted-printable with soft line breaks, or as it stands in 2.1. Shared
// by the writer's new lines and the codec's patched ones.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// Whether a 2.1 value may stand as it is: printable ASCII without a comma
// or backslash, no blank at either end for a reader to trim, short enough
// not to fold.
bool isPlain21(std::string_view head, std::string_view value);

// `head` (which names the encoding) and the bytes quoted-printable, with
// soft line breaks that keep each UTF-8 character's octets on one line.
std::string quotedPrintableLine(std::string_view head, std::string_view bytes);

// Splits a content line into lines of at most 75 octets, never inside a
// UTF-8 sequence, each continuation led by a space; ends it with CRLF.
// Bytes that are not UTF-8 are cut where the line is full.
std::string foldLine(std::string_view line);

}  // namespace mirvane
