// Writing the book's changes into a server's card without rebuilding it:
// a changed field's value is written again where the reader found it, in
// that line's own words; every other line stays byte for byte (further
// numbers, addresses, photos, X- properties, UID), its line end made CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/contact.h"
#include "exchange/card_reading.h"
#include "exchange/record.h"

namespace mirvane {

// For each of `fields`: the line the field was read from gets the value of
// `values`, or goes when that is empty (with its group's Apple label, when
// nothing else of the group is left); a field with no line gets the
// writer's line before the card's end. Every line ends in CR LF. `reading`
// is readCard's of this very text: where the card ends, its version and
// its fields' lines are as it says.
std::string patchCard(std::string_view card, const CardReading& reading, const FieldTexts& values,
                      const std::vector<Field>& fields);

// The same for the card as readCard reads it; one that cannot be read as a
// contact changes no field.
std::string patchCard(std::string_view card, const FieldTexts& values,
                      const std::vector<Field>& fields);

// A vCard 3.0 as mirvane-convert writes it, with `uid`.
std::string newCard(const FieldTexts& values, std::string_view uid);

// The text with every line end CR LF, the last line's too.
std::string withCrLf(std::string_view text);

}  // namespace mirvane
