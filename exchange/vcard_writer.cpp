#include "exchange/vcard_writer.h"

#include "exchange/book_records.h"
#include "exchange/mapping.h"
#include "exchange/messenger_uri.h"
#include "exchange/vcard_escapes.h"

namespace mirvane {
namespace {

constexpr std::size_t kLineOctets = 75;

// The property and parameters that carry `field`, up to the colon.
std::string propertyOf(Field field) {
  const FieldMapping& m = mappingOf(field);
  std::string head(m.property);
  if (!m.telType.empty()) head += ";TYPE=" + std::string(m.telType);
  return head;
}

void writeCard(const FieldTexts& texts, VCardVersion version, std::string& out) {
  out += "BEGIN:VCARD\r\n";
  out += version == VCardVersion::V4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
  const std::string name = escapeText(texts[0]);
  out += foldLine("FN:" + name);
  out += foldLine("N:" + name + ";;;;");
  for (Field field : kFields) {
    const std::string& text = texts[static_cast<std::size_t>(field)];
    if (field == Field::Name || text.empty()) continue;
    std::string value = field == Field::QQ ? messengerUri(text) : escapeText(text);
    out += foldLine(propertyOf(field) + ":" + value);
  }
  out += "END:VCARD\r\n";
}

}  // namespace

std::string foldLine(std::string_view line) {
  std::string folded;
  std::size_t room = kLineOctets;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    folded.append(line.substr(0, cut));
    folded += "\r\n ";
    line.remove_prefix(cut);
    room = kLineOctets - 1;
  }
  folded.append(line);
  folded += "\r\n";
  return folded;
}

std::string writeVCards(const PhoneBook& book, VCardVersion version) {
  std::string out;
  for (int slot = 1; slot < book.NextNo; ++slot) writeCard(recordTexts(book, slot), version, out);
  return out;
}

}  // namespace mirvane
