// Reads vCard 2.1, 3.0 and 4.0 into records, one a card, in file order.
#pragma once

#include <string_view>

#include "exchange/record.h"

namespace mirvane {

// A field with several values keeps the preferred one (the lowest PREF,
// or TYPE=pref), else the first, and warns of the others. A TEL whose
// types name no field goes to the record's other numbers with its label.
// Other properties that no field maps to are passed over. A line that
// cannot be read is skipped with a warning, and a card cut short keeps
// what it has. Throws FormatError for text that does not begin as a vCard
// file, and a value that is not UTF-8 where UTF-8 is certain.
void readVCards(std::string_view bytes, TextEncoding encoding, ReadSink& sink);

}  // namespace mirvane
