#include "exchange/vcard_line_format.h"

#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/vcard_escapes.h"

namespace mirvane {
namespace {

constexpr std::size_t kLineOctets = 75;
// Quoted-printable lines hold 76 octets, the soft break's "=" among them.
constexpr std::size_t kQuotedPrintableOctets = 76;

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

}  // namespace mirvane
