// Which record of a book is which contact it held before. Records carry
// no ids: a record is a contact when its fields are those it had, else
// when its name is, else when it is that contact renamed (the window
// renames by deleting and adding).
#pragma once

#include <optional>
#include <vector>

#include "exchange/record.h"

namespace mirvane {

// For each base (a null one is matched to nothing), the index of its
// record in `records`, if any; each record matches one base at most.
std::vector<std::optional<std::size_t>> matchRecords(const std::vector<FieldTexts>& records,
                                                     const std::vector<const FieldTexts*>& bases);

// Whether the two have a mobile, home number or e-mail in common: what
// tells a contact apart from another of its name, or renamed.
bool sharesNumberOrMail(const FieldTexts& a, const FieldTexts& b);

}  // namespace mirvane
