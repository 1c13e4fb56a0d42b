// Reads vCard 2.1, 3.0 and 4.0 into records, one a card, in file order.
#pragma once

#include <string_view>

#include "exchange/record.h"

namespace mirvane {

// A field with several values keeps the preferred one (the lowest PREF,
// or TYPE=pref), else the first, and warns of the others. A value with no
// field is dropped with a warning; properties that no field maps to are
// passed over. Throws FormatError for text that is not a vCard file.
ReadResult readVCards(std::string_view text, TextEncoding encoding = TextEncoding::Detect);

}  // namespace mirvane
