// What the vCard and CSV fuzz targets demand of a reader: it refuses bad
// input only with a FormatError, fills a book that keeps the invariant,
// and reads back what its own writer makes of that book, unchanged and
// without a warning.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

using Reader = std::function<ReadResult(std::string_view)>;
using Writer = std::function<std::string(const PhoneBook&)>;

void requireSoundReading(std::string_view input, const Reader& read, const Writer& write);

}  // namespace mirvane
