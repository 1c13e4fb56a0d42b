// Writing the book's changes into a server's card without rebuilding it:
// the lines that hold a changed field are replaced, every other line stays
// byte for byte (further numbers, addresses, photos, X- properties, UID).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/contact.h"
#include "exchange/record.h"

namespace mirvane::sync {

// For each of `fields`: the line that holds it gets the value of
// `values`, or goes when that is empty; a field with no line gets one
// before END:VCARD. `old` are the fields as read from `card`, which find
// a number stored in a field that its type does not name.
std::string patchCard(std::string_view card, const FieldTexts& old, const FieldTexts& values,
                      const std::vector<Field>& fields);

// A vCard 3.0 as mirvane-convert writes it, with `uid`.
std::string newCard(const FieldTexts& values, std::string_view uid);

// The card's UID, or "" when it has none.
std::string cardUid(std::string_view card);

}  // namespace mirvane::sync
