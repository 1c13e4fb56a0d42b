// Reads vCard 2.1, 3.0 and 4.0 into records, one a card, in file order.
#pragma once

#include <string_view>

#include "exchange/record.h"

namespace mirvane {

// A field with several values keeps the preferred one (the lowest PREF,
// or TYPE=pref), else the first, and warns of the others; blank values
// count for nothing. A TEL whose types name no field goes to the record's
// other numbers with its label. Other properties that no field maps to
// are passed over. A broken card is left out with a warning and reading
// goes on at the next card. A value with no CHARSET is taken as
// `encoding` says: under Detect, text that is not UTF-8 is read as
// Windows-1251 with one warning for the file. Throws FormatError for text
// that is not a vCard file, one of which no card can be read, and a value
// that is not UTF-8 when UTF-8 is asked for.
ReadResult readVCards(std::string_view text, TextEncoding encoding = TextEncoding::Detect);

}  // namespace mirvane
