#include "sync/card_patch.h"

#include <array>
#include <utility>

#include "book/code_page.h"
#include "book/table.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_writer.h"
#include "sync/card_lines.h"

namespace mirvane::sync {
namespace {

// The TEL types that pick a field, in the order the reader tries them.
constexpr std::array<std::pair<std::string_view, Field>, 3> kTelTypes = {{
    {"fax", Field::Fax},
    {"cell", Field::Mobile},
    {"home", Field::Tel},
}};

std::optional<Field> telField(const CardLine& line) {
  for (const auto& [type, field] : kTelTypes)
    if (hasType(line, type)) return field;
  return std::nullopt;
}

bool holds(const CardLine& line, Field field, std::string_view property) {
  switch (field) {
    case Field::Name:
      return line.property == property;
    case Field::E_mail:
      return line.property == "EMAIL";
    case Field::QQ:
      return line.property == "X-ICQ" ||
             (line.property == "IMPP" && messengerNumber(unescapeText(line.value)).has_value());
    default:
      return line.property == "TEL" && telField(line) == field;
  }
}

// A number of no type of its own, which the reader stored in Mobile or Tel.
bool holdsOtherNumber(const CardLine& line, Field field, std::string_view old) {
  return (field == Field::Mobile || field == Field::Tel) && line.property == "TEL" &&
         !telField(line) && !old.empty() && trimmed(unescapeText(line.value)) == old;
}

std::ptrdiff_t holder(const std::vector<CardLine>& lines, Field field, std::string_view property,
                      std::string_view old) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (holds(lines[i], field, property)) return static_cast<std::ptrdiff_t>(i);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (holdsOtherNumber(lines[i], field, old)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

std::string writtenCard(const FieldTexts& values) {
  PhoneBook book;
  book.NextNo = 2;
  for (Field field : kFields)
    storeField(book, 1, field, utf8ToCodePage(values[static_cast<std::size_t>(field)]));
  return writeVCards(book, VCardVersion::V3);
}

// The lines mirvane-convert writes for the field: FN and N for the name.
std::vector<CardLine> writtenLines(Field field, const std::string& value) {
  FieldTexts values;
  values[0] = field == Field::Name ? value : "x";
  values[static_cast<std::size_t>(field)] = value;
  std::vector<CardLine> lines;
  for (CardLine& line : cardLines(writtenCard(values))) {
    bool name = line.property == "FN" || line.property == "N";
    if (name == (field == Field::Name) && !line.head.empty() && line.property != "BEGIN" &&
        line.property != "VERSION" && line.property != "END")
      lines.push_back(std::move(line));
  }
  return lines;
}

// The server's own head stays unless it describes an encoding that the
// new value does not have.
bool keepsHead(const CardLine& line, const CardLine& written) {
  if (line.property != written.property) return false;
  std::string head;
  for (char c : line.head) head.push_back(static_cast<char>(std::tolower(c)));
  return head.find("encoding=") == std::string::npos && head.find("charset=") == std::string::npos;
}

std::size_t endLine(const std::vector<CardLine>& lines) {
  for (std::size_t i = lines.size(); i > 0; --i)
    if (lines[i - 1].property == "END") return i - 1;
  return lines.size();
}

void patchField(std::vector<CardLine>& lines, Field field, std::string_view old,
                const std::string& value) {
  if (value.empty()) {
    if (std::ptrdiff_t i = holder(lines, field, "", old); i >= 0) lines.erase(lines.begin() + i);
    return;
  }
  for (CardLine& written : writtenLines(field, value)) {
    std::ptrdiff_t i = holder(lines, field, written.property, old);
    if (i < 0) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(endLine(lines)), written);
      continue;
    }
    CardLine& line = lines[static_cast<std::size_t>(i)];
    std::string raw = keepsHead(line, written) ? contentLine(line.head, written.value) : written.raw;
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
    if (line.property == "UID") return unescapeText(line.value);
  return {};
}

}  // namespace mirvane::sync
