/*
 * Builds vCard text from field texts. writeVCards walks the book's filled slots, and writeVCard
 * frames each card with BEGIN, VERSION, an optional UID and END. appendField turns each field into
 * its property and value. appendLine then shapes every line for the version: folded for 3.0 and
 * 4.0, and for 2.1 either written bare or as quoted-printable.
 */
#include "exchange/vcard_writer.h"

#include "exchange/ascii_case.h"
#include "exchange/book_records.h"
#include "exchange/mapping.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_line_format.h"

namespace mirvane {
namespace {

constexpr std::string_view kQuotedPrintable = ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE";

// The property and parameters that carry `field`, up to the colon. 2.1
// has no IMPP, and phones that read 2.1 take the messenger from X-ICQ;
// its types stand bare, "TEL;CELL", as those phones write them.
std::string propertyOf(Field field, VCardVersion version) {
  const FieldMapping& m = mappingOf(field);
  if (field == Field::QQ && version == VCardVersion::V21)
    return std::string(kMessengerLegacyProperty);
  std::string head(m.property);
  if (m.telType.empty()) return head;
  // For a property P whose telType is cell, 2.1 writes "P;CELL", and 3.0 and 4.0 write
  // "P;TYPE=cell".
  if (version == VCardVersion::V21) return head + ";" + upperCase(m.telType);
  return head + ";TYPE=" + std::string(m.telType);
}

std::string valueOf(Field field, const std::string& text, VCardVersion version) {
  // In 3.0 and 4.0 the messenger is written as a URI, not as escaped text. In 2.1 it is escaped
  // under its legacy property.
  if (field == Field::QQ && version != VCardVersion::V21) return messengerUri(text);
  return escapeValue(text, version);
}

void appendLine(std::string_view head, std::string_view value, VCardVersion version,
                std::string& out) {
  if (version != VCardVersion::V21)
    out += foldLine(std::string(head) + ":" + std::string(value));
  else if (isPlain21(head, value))
    out.append(head).append(":").append(value).append("\r\n");
  else
    out += quotedPrintableLine(std::string(head) + std::string(kQuotedPrintable), value);
}

void appendField(Field field, const std::string& text, VCardVersion version, std::string& out) {
  if (field != Field::Name)
    return appendLine(propertyOf(field, version), valueOf(field, text, version), version, out);
  appendLine("FN", valueOf(Field::Name, text, version), version, out);
  // N carries the whole name as its first component and four empty ones, so the name is never
  // split into parts.
  appendLine("N", escapeComponent(text, version) + ";;;;", version, out);
}

}  // namespace

std::string fieldLines(Field field, const std::string& text, VCardVersion version) {
  std::string out;
  appendField(field, text, version, out);
  return out;
}

std::string writeVCard(const FieldTexts& texts, VCardVersion version, std::string_view uid) {
  std::string out = "BEGIN:VCARD\r\n";
  out.append("VERSION:").append(versionText(version)).append("\r\n");
  if (!uid.empty()) appendLine("UID", escapeText(uid), version, out);
  for (Field field : kFields)
    if (field == Field::Name || !texts[field].empty()) appendField(field, texts[field], version, out);
  return out + "END:VCARD\r\n";
}

std::string writeVCards(const PhoneBook& book, VCardVersion version) {
  std::string out;
  // Only slots 1 to NextNo - 1 hold records, and these cards get no UID.
  for (int slot = 1; slot < book.NextNo; ++slot)
    out += writeVCard(recordTexts(book, slot), version, {});
  return out;
}

}  // namespace mirvane
