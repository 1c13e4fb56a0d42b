// Any bytes as a server's card, patched the way a sync writes back the
// book's changes: nothing but the changed field's lines may move.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sync/card_fields.h"
#include "sync/card_lines.h"
#include "sync/card_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  using namespace mirvane::sync;
  std::string card(reinterpret_cast<const char*>(data), size);
  std::string joined;
  for (const CardLine& line : cardLines(card)) joined += line.raw;
  if (joined != card) std::abort();  // the split keeps every byte

  FieldTexts old = cardFields(card).value_or(FieldTexts{});
  if (patchCard(card, old, old, {}) != card) std::abort();
  // One field, picked by the input, gets a new value; the name stays a name.
  auto field = static_cast<Field>(size % kFieldCount);
  FieldTexts values = old;
  values[static_cast<std::size_t>(field)] = size % 2 && field != Field::Name ? "" : "12 34";
  cardFields(patchCard(card, old, values, {field}));
  return 0;
}
