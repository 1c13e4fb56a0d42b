#include "exchange/dialable.h"

#include <algorithm>
#include <array>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

// What begins an extension, in lower case, as Windows-1251 bytes: RFC 3966's
// ";ext=", English "ext." and "x", Russian "доб." (добавочный).
constexpr std::array<std::string_view, 4> kExtensionMarks = {";ext", "ext", "\xE4\xEE\xE1", "x"};

// What people write between the digits of a number, as Windows-1251 bytes:
// blanks (the no-break space too), brackets, dashes (en and em too), dots.
bool isSeparator(char c) {
  constexpr std::string_view kSeparators = "()[]-.\xA0\x96\x97";
  return static_cast<unsigned char>(c) <= 32 || kSeparators.find(c) != std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII and Cyrillic capitals of the code page in lower case.
char lowered(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (u >= 0xC0 && u <= 0xDF) ? static_cast<char>(u + 0x20) : c;
}

// Whether the text from `at` is an extension: its mark, then digits.
bool isExtension(std::string_view text, std::size_t at) {
  for (std::string_view mark : kExtensionMarks) {
    if (text.size() - at < mark.size() ||
        !std::equal(mark.begin(), mark.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char m, char c) { return m == lowered(c); }))
      continue;
    std::string_view digits = text.substr(at + mark.size());
    digits.remove_prefix(std::min(digits.size(), digits.find_first_not_of(" .:=")));
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return isDigit(c) || c == ' '; }))
      return true;
  }
  return false;
}

// Where the number's extension begins, after at least one digit; npos
// for none.
std::size_t extensionStart(std::string_view text) {
  const auto digit = std::find_if(text.begin(), text.end(), isDigit);
  for (auto at = static_cast<std::size_t>(digit - text.begin()) + 1; at < text.size(); ++at)
    if (isExtension(text, at)) return at;
  return std::string_view::npos;
}

std::string compacted(std::string_view text) {
  std::string compact(text);
  // "+44 (0)7700": the trunk zero is dialled only from within the country.
  if (std::size_t trunk = compact.find("(0)");
      compact.starts_with('+') && trunk != std::string::npos)
    compact.erase(trunk, 3);
  std::erase_if(compact, isSeparator);
  // Control characters in a number, which go with the blanks, may have
  // hidden the scheme of a "tel:" address from the reader.
  while (startsWithIgnoringCase(compact, kTelScheme)) compact.erase(0, kTelScheme.size());
  return compact;
}

}  // namespace

Dialable dialable(std::string_view bytes, Field field) {
  const std::string_view text = trimmed(bytes);
  if (text.size() <= capacity(field)) return {std::string(text), {}};
  std::string compact = compacted(text);
  const std::size_t extension = extensionStart(text);
  if (compact.size() <= capacity(field) || extension == std::string_view::npos)
    return {compact, {}};
  std::string_view number = text.substr(0, extension);
  std::string alone = compacted(number.substr(0, number.find_last_not_of(" ,;") + 1));
  if (alone.size() > capacity(field)) return {compact, {}};
  return {alone, std::string(trimmed(text.substr(extension)))};
}

}  // namespace mirvane
