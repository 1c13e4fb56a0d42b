// The six fields of a server's card, read as mirvane-convert reads a
// vCard, so that both sides are compared in the book's own form, and the
// line each was read from, where a patch writes its new value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/contact.h"
#include "exchange/record.h"

namespace mirvane {

// A plain value, kept beside the text it was read from: a patch of that
// text finds the card's lines by it.
struct CardReading {
  FieldTexts fields;  // UTF-8 texts as the book would hold them
  ByField<int> from;  // the line of the card each was read from, 0 for none
  int namePartsFrom = 0;
  int begins = 0;  // the line of the card's BEGIN
  CardEnd end;
  VCardVersion version = VCardVersion::V3;
};

// Nothing for a card that cannot be read as a contact. `notes`, when
// given, gets what the reader said of the card (a text cut, a number
// dropped), each naming the contact.
std::optional<CardReading> readCard(std::string_view card,
                                    std::vector<std::string>* notes = nullptr);

std::optional<FieldTexts> cardFields(std::string_view card,
                                     std::vector<std::string>* notes = nullptr);

// The card's UID, or "" when it has none, also of a card that cannot be
// read as a contact.
std::string cardUid(std::string_view card);

}  // namespace mirvane
