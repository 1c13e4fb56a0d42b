/*
 * Builds an IMPP address from a messenger number by percent-encoding each byte outside letters,
 * digits and "-._~", and reads one back by matching the scheme in any case and decoding its
 * escapes.
 */
#include "exchange/messenger_uri.h"

#include "exchange/ascii_case.h"
#include "exchange/hex_escapes.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string messengerUri(std::string_view number) {
  std::string uri(kMessengerScheme);
  for (unsigned char c : number) {
    if (isUnreserved(c)) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      // High nibble first, so a space (0x20) becomes "%20".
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

}  // namespace mirvane
