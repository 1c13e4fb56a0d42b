#include "sync/card_patch.h"


#include "book/table.h"
#include "exchange/book_records.h"
#include "exchange/labels.h"
#include "exchange/mapping.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_writer.h"
#include "sync/card_lines.h"

namespace mirvane::sync {
namespace {

bool holds(const ContentLine& line, Field field, std::string_view property) {
  switch (field) {
    case Field::Name:
      return line.name == property;
    case Field::E_mail:
      return line.name == mappingOf(Field::E_mail).property;
    case Field::QQ:
      return line.name == kMessengerLegacyProperty || line.name == kQqProperty ||
             (line.name == mappingOf(Field::QQ).property &&
              messengerNumber(unescapeText(line.value)).has_value());
    default:
      return line.name == mappingOf(field).property && telField(line) == field;
  }
}

// A number of no type of its own, which the reader stored in Mobile or Tel.
bool holdsOtherNumber(const ContentLine& line, Field field, std::string_view old) {
  return (field == Field::Mobile || field == Field::Tel) &&
         line.name == mappingOf(Field::Mobile).property && !telField(line) && !old.empty() &&
         trimmed(unescapeText(line.value)) == old;
}

std::ptrdiff_t holder(const std::vector<CardLine>& lines, Field field, std::string_view property,
                      std::string_view old) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (holds(lines[i].content, field, property)) return static_cast<std::ptrdiff_t>(i);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (holdsOtherNumber(lines[i].content, field, old)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

std::string writtenCard(const FieldTexts& values) {
  return writeVCards(bookFromUtf8({values}), VCardVersion::V3);
}

// The lines mirvane-convert writes for the field: FN and N for the name.
std::vector<CardLine> writtenLines(Field field, const std::string& value) {
  FieldTexts values;
  values[0] = field == Field::Name ? value : "x";
  values[static_cast<std::size_t>(field)] = value;
  std::vector<CardLine> lines;
  for (CardLine& line : cardLines(writtenCard(values))) {
    const std::string& property = line.content.name;
    bool name = property == mappingOf(Field::Name).property || property == kNamePartsProperty;
    if (name == (field == Field::Name) && property != "BEGIN" && property != "VERSION" &&
        property != "END")
      lines.push_back(std::move(line));
  }
  return lines;
}

// The server's own head stays unless it describes an encoding that the
// new value does not have.
bool keepsHead(const ContentLine& line, const ContentLine& written) {
  return line.name == written.name && line.parameter("ENCODING").empty() &&
         line.parameter("CHARSET").empty();
}

std::size_t endLine(const std::vector<CardLine>& lines) {
  for (std::size_t i = lines.size(); i > 0; --i)
    if (lines[i - 1].content.name == "END") return i - 1;
  return lines.size();
}

void patchField(std::vector<CardLine>& lines, Field field, std::string_view old,
                const std::string& value) {
  if (value.empty()) {
    if (std::ptrdiff_t i = holder(lines, field, "", old); i >= 0) lines.erase(lines.begin() + i);
    return;
  }
  for (CardLine& written : writtenLines(field, value)) {
    std::ptrdiff_t i = holder(lines, field, written.content.name, old);
    if (i < 0) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(endLine(lines)), written);
      continue;
    }
    CardLine& line = lines[static_cast<std::size_t>(i)];
    std::string raw = keepsHead(line.content, written.content)
                          ? contentLine(line.head, written.content.value)
                          : written.raw;
    line = cardLines(raw).front();
  }
}

}  // namespace

std::string patchCard(std::string_view card, const FieldTexts& old, const FieldTexts& values,
                      const std::vector<Field>& fields) {
  std::vector<CardLine> lines = cardLines(card);
  for (Field field : fields) {
    auto i = static_cast<std::size_t>(field);
    patchField(lines, field, old[i], values[i]);
  }
  std::string out;
  for (const CardLine& line : lines) out += line.raw;
  return out;
}

std::string newCard(const FieldTexts& values, std::string_view uid) {
  std::string card = writtenCard(values);
  std::size_t afterVersion = card.find("VERSION:3.0\r\n") + 13;
  return card.insert(afterVersion, contentLine("UID", escapeText(uid)));
}

std::string cardUid(std::string_view card) {
  for (const CardLine& line : cardLines(card))
    if (line.content.name == kUidProperty) return unescapeText(line.content.value);
  return {};
}

}  // namespace mirvane::sync
