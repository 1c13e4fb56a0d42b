// Any bytes as a server's card, patched the way a sync writes back the
// book's changes: the card then reads back as the values it was given,
// and no line but the changed field's moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "exchange/card_patch.h"
#include "exchange/card_reading.h"
#include "exchange/mapping.h"
#include "exchange/vcard_lines.h"

namespace {

using namespace mirvane;

// A value each field's readers take as it stands.
const FieldTexts kNewValues = {"Ann Lee", "+7 912", "12 34", "a@b.c", "5 6", "78"};

std::vector<LogicalLine> logicalLines(std::string_view card) {
  std::vector<LogicalLine> lines;
  LogicalLines reader(card);
  for (LogicalLine line; reader.next(line);) lines.push_back(line);
  return lines;
}

std::string groupOf(const LogicalLine& line) {
  try {
    return parseContentLine(line).group;
  } catch (const FormatError&) {
    return {};
  }
}

bool isLabelOf(const LogicalLine& line, const std::string& group) {
  try {
    ContentLine content = parseContentLine(line);
    return !group.empty() && content.group == group && content.name == kAppleLabelProperty;
  } catch (const FormatError&) {
    return false;
  }
}

// The lines the patch of `field` may rewrite or remove: the one the field
// was read from, the name's parts, an emptied line's Apple label.
bool isOfField(const LogicalLine& line, const CardReading& old, Field field,
               const std::string& emptiedGroup) {
  return line.line == old.from[field] ||
         (field == Field::Name && line.line == old.namePartsFrom) ||
         isLabelOf(line, emptiedGroup);
}

// Every other line is in the patched card, unfolded text for unfolded
// text, in the same order.
bool keepsOtherLines(std::string_view card, std::string_view patched, const CardReading& old,
                     Field field, bool emptied) {
  const std::vector<LogicalLine> before = logicalLines(card);
  std::string emptiedGroup;
  for (const LogicalLine& line : before)
    if (emptied && line.line == old.from[field]) emptiedGroup = groupOf(line);
  const std::vector<LogicalLine> after = logicalLines(patched);
  auto next = after.begin();
  for (const LogicalLine& line : before) {
    if (isOfField(line, old, field, emptiedGroup)) continue;
    while (next != after.end() && next->text != line.text) ++next;
    if (next == after.end()) return false;
    ++next;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  const std::string patched = patchCard(card, *old, values, {field});
  std::optional<FieldTexts> back = cardFields(patched);
  if (!back) std::abort();
  // An emptied field may be taken by another line that offers it, an
  // emptied number's place by a number of no type of its own.
  for (Field f : kFields)
    if ((*back)[f] != values[f] &&
        !(emptied && (f == field || f == Field::Mobile || f == Field::Tel)))
      std::abort();
  if (!utf16 && !keepsOtherLines(card, patched, *old, field, emptied)) std::abort();
  return 0;
}
