// Any bytes as a server's card, patched the way a sync writes back the
// book's changes: the card then reads back as the values it was given,
// and no line but the changed field's moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sync/card_fields.h"
#include "sync/card_patch.h"

namespace {

using namespace mirvane;

// A value each field's readers take as it stands.
const FieldTexts kNewValues = {"Ann Lee", "+7 912", "12 34", "a@b.c", "5 6", "78"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane::sync;
  std::string card(reinterpret_cast<const char*>(data), size);
  const bool utf16 = card.starts_with("\xFF\xFE") || card.starts_with("\xFE\xFF");
  if (!utf16 && patchCard(card, {}, {}) != withCrLf(card)) std::abort();

  // A card named by its e-mail or a number is renamed when that changes.
  std::optional<CardReading> old = readCard(card);
  if (!old || old->from[Field::Name] == 0) return 0;
  // One field, picked by the input, gets a new value or none; the name stays a name.
  auto field = static_cast<Field>(size % kFieldCount);
  const bool emptied = size % 2 && field != Field::Name;
  FieldTexts values = old->fields;
  values[field] = emptied ? "" : kNewValues[field];
  std::optional<FieldTexts> back = cardFields(patchCard(card, values, {field}));
  if (!back) std::abort();
  // An emptied field may be taken by another line that offers it, an
  // emptied number's place by a number of no type of its own.
  for (Field f : kFields)
    if ((*back)[f] != values[f] &&
        !(emptied && (f == field || f == Field::Mobile || f == Field::Tel)))
      std::abort();
  return 0;
}
