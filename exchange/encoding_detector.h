// Which encoding a file's text is in when it is not UTF-8 and does not
// say, as Debian's uchardet judges it, once for the whole text.
#pragma once

#include <string_view>

#include "exchange/record.h"

namespace mirvane {

// One of the single-byte encodings or Shift-JIS. Windows-1251 where the
// detector is unsure: where it names another Cyrillic encoding than
// KOI8-R and CP866, one we do not read, or none, and where it names a
// Latin one for text that reads as Cyrillic words in Windows-1251.
TextEncoding detectedEncoding(std::string_view bytes);

}  // namespace mirvane
