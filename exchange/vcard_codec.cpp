/*
 * Reads and rewrites vCard property values. decodedValue undoes quoted-printable or base64 and
 * then honours the CHARSET label, falling back to the shared TextDecoder. patchedLine and
 * patchedNameParts rebuild a line for a new book text: they decode the old value first, so its
 * scheme, messenger prefix and name layout carry over. They then escape the new value and write it
 * in the line's own transfer encoding, keeping the charset label or relabelling it UTF-8.
 */
#include "exchange/vcard_codec.h"

#include <algorithm>
#include <vector>

#include "book/code_page.h"
#include "book/table.h"
#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/mapping.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_line_format.h"

namespace mirvane {
namespace {

constexpr std::string_view kMailScheme = "mailto:";
constexpr std::string_view kQuotedPrintable = ";ENCODING=QUOTED-PRINTABLE";
constexpr std::string_view kUtf8Charset = "utf-8";

bool isQuotedPrintable(const ContentLine& line) {
  return line.has("ENCODING", "quoted-printable");
}

bool isBase64(const ContentLine& line) {
  return line.has("ENCODING", "b") || line.has("ENCODING", "base64");
}

std::string charsetOf(const ContentLine& line) {
  std::vector<std::string> charset = line.parameter("CHARSET");
  return charset.empty() ? std::string() : charset[0];
}

// The book's own table holds every byte of its code page.
bool isCodePage(std::string_view charset) {
  return charset == "windows-1251" || charset == "cp1251";
}

// Quoted-printable escapes are read with '=' as their mark; an unencoded value is returned as
// read.
std::string unencoded(const ContentLine& line) {
  if (isQuotedPrintable(line)) return decodeHexEscapes(line.value, '=');
  if (isBase64(line)) return decodeBase64(line.value);
  return line.value;
}

// The head with its CHARSET parameters, in any case, replaced by one.
std::string withCharset(std::string_view head, std::string_view charset) {
  std::string out;
  // The first part is the property name and is always kept. After the last part, start becomes
  // size + 1 and ends the loop; e.g. "TEL;CHARSET=koi8-r;TYPE=CELL" gives
  // "TEL;TYPE=CELL;CHARSET=UTF-8".
  for (std::size_t start = 0; start <= head.size();) {
    std::size_t end = std::min(head.find(';', start), head.size());
    std::string_view part = head.substr(start, end - start);
    if (start == 0 || !startsWithIgnoringCase(part, "charset=")) {
      if (start > 0) out.push_back(';');
      out.append(part);
    }
    start = end + 1;
  }
  return out + ";CHARSET=" + std::string(charset);
}

// The scheme the old value was written with ("tel:", "aim:"), to write
// the new one as the card's owner wrote it.
std::string_view keptScheme(const ContentLine& line, std::string_view old, Field field) {
  old = trimmed(old);
  // A number keeps "tel:" when VALUE=uri is set or the old text had it; an e-mail keeps "mailto:"
  // only when the old text had it; other fields get no scheme.
  if (isNumber(field))
    return line.has("VALUE", "uri") || startsWithIgnoringCase(old, kTelScheme) ? kTelScheme
                                                                             : std::string_view();
  if (field == Field::E_mail)
    return startsWithIgnoringCase(old, kMailScheme) ? kMailScheme : std::string_view();
  return {};
}

// An IMPP value keeps its scheme where X-SERVICE-TYPE names ICQ apart.
std::string messengerValue(std::string_view old, std::string_view number) {
  const std::size_t colon = old.find(':');
  // Otherwise the text up to the first colon stays, so an old "aim:111" keeps "aim:" before the
  // percent-encoded new number.
  if (messengerNumber(old) || colon == std::string_view::npos || uriAddress(old) == old)
    return messengerUri(number);
  return std::string(old.substr(0, colon + 1)) + percentEncoded(number);
}

// The value, before any encoding, that holds `text` for `field`.
std::string valueFor(const ContentLine& line, Field field, std::string_view text,
                     VCardVersion version, TextDecoder& decoder) {
  bool known;
  std::string old = decodedValue(line, decoder, &known);
  // The messenger value is built without vCard escaping; other fields unescape the old value only
  // to find its scheme, then escape scheme plus text for the version.
  if (field == Field::QQ && line.name == mappingOf(Field::QQ).property)
    return messengerValue(old, text);
  old = unescapeValue(old, version);
  return escapeValue(std::string(keptScheme(line, old, field)) + std::string(text), version);
}

// The value under the head in its own encoding. The label's charset is
// kept where the book's texts fit it, else the line is labelled UTF-8.
std::string encodedLine(const ContentLine& line, std::string head, std::string_view value,
                        VCardVersion version) {
  const bool encoded = isQuotedPrintable(line) || isBase64(line);
  // Unencoded 3.0 and 4.0 values are only folded; a plain 2.1 value is written unfolded with its
  // CRLF.
  if (!encoded && version != VCardVersion::V21) return foldLine(head + ":" + std::string(value));
  if (!encoded && isPlain21(head, value)) return head + ":" + std::string(value) + "\r\n";
  const std::string charset = charsetOf(line);
  const bool codePage = isCodePage(charset);
  // The label becomes UTF-8 when it names another charset, or is added when an unencoded 2.1 line
  // gains quoted-printable; an encoded line without a label stays unlabelled.
  if (!codePage && charset != kUtf8Charset && (!charset.empty() || !encoded))
    head = withCharset(head, "UTF-8");
  // Only a Windows-1251 label gets the value turned back into code-page bytes; every other line
  // carries UTF-8.
  std::string bytes = codePage ? utf8ToCodePage(value) : std::string(value);
  if (!encoded) return quotedPrintableLine(head + std::string(kQuotedPrintable), bytes);
  if (isQuotedPrintable(line)) return quotedPrintableLine(head, bytes);
  return foldLine(head + ":" + encodeBase64(bytes));
}

// Runs of blanks and tabs yield no empty words: " Anna  Maria " gives "Anna" and "Maria".
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  for (std::size_t start = 0; start < text.size();) {
    start = text.find_first_not_of(" \t", start);
    if (start == std::string_view::npos) break;
    std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    found.push_back(text.substr(start, end - start));
    start = end;
  }
  return found;
}

// Given, middle and family name (N's parts 1, 2 and 0) for `name`.
void splitName(std::vector<std::string>& parts, std::string_view name) {
  // N holds family;given;additional, so visiting 1, 2, 0 reads the parts in the order the name is
  // written.
  constexpr std::size_t kOrder[] = {1, 2, 0};
  std::vector<std::string_view> all = words(name);
  std::size_t wanted = 0;
  for (std::size_t part : kOrder) wanted += words(parts[part]).size();
  std::string single;
  for (std::string_view word : all) single.append(single.empty() ? "" : " ").append(word);
  // The name is spread over the old parts only when its word count matches theirs and it is
  // already single-spaced; with given "Anna" and family "Ivanova", "Anna Petrova" gives given
  // "Anna" and family "Petrova".
  const bool fits = wanted == all.size() && single == name;
  std::size_t next = 0;
  for (std::size_t part : kOrder) {
    std::size_t count = words(parts[part]).size();
    std::string text;
    for (std::size_t i = 0; fits && i < count; ++i)
      text.append(i ? " " : "").append(all[next++]);
    // When it does not fit, e.g. "Anna Maria Petrova" against two old words, the whole name goes
    // to the given part and the middle and family parts are cleared.
    parts[part] = fits ? text : part == 1 ? std::string(name) : std::string();
  }
}

}  // namespace

std::string decodedValue(const ContentLine& line, TextDecoder& decoder, bool* known) {
  *known = true;
  std::string bytes = unencoded(line);
  const std::string charset = charsetOf(line);
  // Without a label, the decoder chooses between UTF-8, the file's encoding and a detected one.
  if (charset.empty()) return decoder.utf8(bytes, line.line);
  // The label is trusted only for an encoded value or for bytes that are not UTF-8; valid plain
  // UTF-8 is taken as it stands.
  const bool labelHolds = isQuotedPrintable(line) || isBase64(line) ||
                          firstNonUtf8(bytes) != std::string::npos;
  if (isCodePage(charset)) return labelHolds ? codePageText(bytes) : bytes;
  if (!labelHolds) {
    *known = charset == kUtf8Charset || fromCharset({}, charset).has_value();
    return bytes;
  }
  if (std::optional<std::string> utf8 = fromCharset(bytes, charset)) return *utf8;
  *known = false;
  return decoder.utf8(bytes, line.line);
}

std::string lineText(const ContentLine& line, VCardVersion version, TextDecoder& decoder,
                     bool* known) {
  return unescapeValue(decodedValue(line, decoder, known), version);
}

std::optional<std::string> messengerOf(const ContentLine& line, std::string_view value) {
  std::optional<std::string> number = messengerNumber(value);
  // A URI other than an icq: address counts only when the line's service parameter names the
  // messenger.
  if (!number && line.has(kMessengerServiceParameter, kMessengerService))
    number = uriAddress(value);
  return number;
}

std::string patchedLine(const ContentLine& line, std::string_view head, Field field,
                        std::string_view text, VCardVersion version, TextDecoder& decoder) {
  return encodedLine(line, std::string(head), valueFor(line, field, text, version, decoder),
                     version);
}

std::string patchedNameParts(const ContentLine& line, std::string_view head, std::string_view name,
                             VCardVersion version, TextDecoder& decoder) {
  bool known;
  std::vector<std::string> parts = splitComponents(decodedValue(line, decoder, &known), version);
  // Padding to N's five components lets a short or empty N still receive the given, middle and
  // family parts.
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  splitName(parts, name);
  std::string value;
  for (std::size_t i = 0; i < parts.size(); ++i)
    value.append(i ? ";" : "").append(escapeComponent(parts[i], version));
  return encodedLine(line, std::string(head), value, version);
}

}  // namespace mirvane
