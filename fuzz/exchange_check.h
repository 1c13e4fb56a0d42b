// What the vCard and CSV fuzz targets demand of the import that the window
// and the converter share: it refuses bad input only with a FormatError,
// fills a book that keeps the invariant, and reads back what its own
// writer makes of that book, unchanged and with no warning but of names
// that several contacts share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "book/table.h"
#include "exchange/import.h"

namespace mirvane {

using Writer = std::function<std::string(const PhoneBook&)>;

void requireSoundImport(std::string_view input, ContactFormat format, const Writer& write);

}  // namespace mirvane
