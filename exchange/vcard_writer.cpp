#include "exchange/vcard_writer.h"

#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/book_records.h"
#include "exchange/mapping.h"
#include "exchange/vcard_escapes.h"

namespace mirvane {
namespace {

constexpr std::size_t kLineOctets = 75;
// Quoted-printable lines hold 76 octets, the soft break's "=" among them.
constexpr std::size_t kQuotedPrintableOctets = 76;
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
  if (version == VCardVersion::V21) return head + ";" + upperCase(m.telType);
  return head + ";TYPE=" + std::string(m.telType);
}

// 2.1's simple values have no escapes: phones show a backslash as it stands.
std::string valueOf(Field field, const std::string& text, VCardVersion version) {
  if (version == VCardVersion::V21) return text;
  return field == Field::QQ ? messengerUri(text) : escapeText(text);
}

void appendEscapedOctet(unsigned char c, std::string& out) {
  out.push_back('=');
  out.push_back(kHexDigits[c >> 4]);
  out.push_back(kHexDigits[c & 0xF]);
}

// A server that renders a 2.1 card anew as 3.0 text (DAViCal, giving a new
// card its REV) escapes a comma or a backslash, even in a quoted-printable
// value, and a 2.1 reader then shows the backslash; hex-escaped, both stay.
bool keptByServers(unsigned char c) { return c != ',' && c != '\\'; }

void appendOctet(unsigned char c, std::string& out) {
  if (c > 0x20 && c < 0x7F && c != '=' && keptByServers(c))
    out.push_back(static_cast<char>(c));
  else
    appendEscapedOctet(c, out);
}

// A line that many readers take for a card's end or start, whatever
// came before it.
bool looksLikeBoundary(std::string_view text) {
  return startsWithIgnoringCase(text, "end:vcard") || startsWithIgnoringCase(text, "begin:vcard");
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
  appendLine("N", escapeComponent(text, version) + ";;;;", version, out);
}

}  // namespace

std::string foldLine(std::string_view line) {
  std::string folded;
  std::size_t room = kLineOctets;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = room;  // no character begins in reach: the bytes are not UTF-8
    folded.append(line.substr(0, cut));
    folded += "\r\n ";
    line.remove_prefix(cut);
    room = kLineOctets - 1;
  }
  folded.append(line);
  folded += "\r\n";
  return folded;
}

bool isPlain21(std::string_view head, std::string_view value) {
  for (unsigned char c : value)
    if (c < 0x20 || c > 0x7E || !keptByServers(c)) return false;
  bool blankEnd = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  return !blankEnd && head.size() + 1 + value.size() <= kLineOctets;
}

std::string quotedPrintableLine(std::string_view head, std::string_view bytes) {
  std::string out(head);
  out.push_back(':');
  std::size_t lineStart = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t start = pos;
    decodeUtf8(bytes, pos);
    std::string character;
    for (std::size_t i = start; i < pos; ++i)
      appendOctet(static_cast<unsigned char>(bytes[i]), character);
    if (out.size() - lineStart + character.size() + 1 > kQuotedPrintableOctets) {
      out += "=\r\n";
      lineStart = out.size();
      if (looksLikeBoundary(bytes.substr(start))) {
        character.clear();
        appendEscapedOctet(static_cast<unsigned char>(bytes[start]), character);
      }
    }
    out += character;
  }
  return out + "\r\n";
}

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
  for (int slot = 1; slot < book.NextNo; ++slot)
    out += writeVCard(recordTexts(book, slot), version, {});
  return out;
}

}  // namespace mirvane
