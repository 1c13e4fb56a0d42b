#include "exchange/vcard_escapes.h"

#include <algorithm>
#include <cctype>

#include "exchange/ascii_case.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

constexpr std::string_view kEscapes21 = "\\;:,";
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hexValue(char c) {
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  std::size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// 2.1's backslash counts only before "\", ";", ":" and ",".
std::string unescapeComponent21(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool escape = text[i] == '\\' && i + 1 < text.size() &&
                  kEscapes21.find(text[i + 1]) != std::string_view::npos;
    plain.push_back(text[escape ? ++i : i]);
  }
  return plain;
}

const Escape* escapeWhere(char Escape::*member, char c) {
  auto it = std::find_if(kEscapes.begin(), kEscapes.end(),
                         [&](const Escape& e) { return e.*member == c; });
  return it == kEscapes.end() ? nullptr : &*it;
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (const Escape* e = escapeWhere(&Escape::plain, c)) {
      escaped.push_back('\\');
      c = e->code;
    }
    escaped.push_back(c);
  }
  return escaped;
}

std::string unescapeText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain.push_back(text[i]);
      continue;
    }
    char code = text[++i] == 'N' ? 'n' : text[i];
    if (const Escape* e = escapeWhere(&Escape::code, code)) {
      plain.push_back(e->plain);
    } else {
      plain.push_back('\\');
      plain.push_back(code);
    }
  }
  return plain;
}

std::string escapeValue(std::string_view text, VCardVersion version) {
  return version == VCardVersion::V21 ? std::string(text) : escapeText(text);
}

std::string unescapeValue(std::string_view text, VCardVersion version) {
  return version == VCardVersion::V21 ? std::string(text) : unescapeText(text);
}

std::string escapeComponent(std::string_view text, VCardVersion version) {
  if (version != VCardVersion::V21) return escapeText(text);
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == ';') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

std::vector<std::string> splitComponents(std::string_view text, VCardVersion version) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i + 1 < text.size() && text[i] == '\\') {
      ++i;
      continue;
    }
    if (i < text.size() && text[i] != ';') continue;
    std::string_view part = text.substr(start, i - start);
    parts.push_back(version == VCardVersion::V21 ? unescapeComponent21(part) : unescapeText(part));
    start = i + 1;
  }
  return parts;
}

std::string decodeHexEscapes(std::string_view text, char marker) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool room = i + 2 < text.size();
    int high = room ? hexValue(text[i + 1]) : -1;
    int low = room ? hexValue(text[i + 2]) : -1;
    if (text[i] == marker && high >= 0 && low >= 0) {
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

std::string messengerUri(std::string_view number) {
  return std::string(kMessengerScheme) + percentEncoded(number);
}

std::string percentEncoded(std::string_view text) {
  std::string uri;
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(kHexDigits[c >> 4]);
      uri.push_back(kHexDigits[c & 0xF]);
    }
  }
  return uri;
}

std::optional<std::string> messengerNumber(std::string_view uri) {
  if (!startsWithIgnoringCase(uri, kMessengerScheme)) return std::nullopt;
  return decodeHexEscapes(uri.substr(kMessengerScheme.size()), '%');
}

// RFC 3986: a letter, then letters, digits, "+", "-" and ".", then ":".
std::string uriAddress(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  const std::string_view scheme = uri.substr(0, colon);
  const bool isScheme =
      colon != std::string_view::npos && !scheme.empty() &&
      std::isalpha(static_cast<unsigned char>(scheme[0])) &&
      std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
  return isScheme ? decodeHexEscapes(uri.substr(colon + 1), '%') : std::string(uri);
}

std::string encodeBase64(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned bits = 0;
    for (std::size_t k = 0; k < 3; ++k)
      bits = (bits << 8) | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0U);
    const std::size_t digits = std::min<std::size_t>(bytes.size() - i, 3) + 1;
    for (std::size_t k = 0; k < 4; ++k)
      text.push_back(k < digits ? kBase64Digits[(bits >> (18 - 6 * k)) & 0x3F] : '=');
  }
  return text;
}

std::string decodeBase64(std::string_view text) {
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    std::size_t digit = kBase64Digits.find(c);
    if (digit == std::string_view::npos) continue;
    bits = (bits << 6) | static_cast<unsigned>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace mirvane
