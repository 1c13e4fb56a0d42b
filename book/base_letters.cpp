#include "book/base_letters.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "book/code_page.h"

namespace mirvane {
namespace {

// Letters that Unicode does not decompose, as their languages write them
// where the letter itself is missing.
constexpr std::array<std::pair<char32_t, std::string_view>, 22> kUndecomposed = {{
    {U'ß', "ss"}, {U'ẞ', "SS"}, {U'æ', "ae"}, {U'Æ', "AE"}, {U'œ', "oe"}, {U'Œ', "OE"},
    {U'ø', "o"},  {U'Ø', "O"},  {U'ł', "l"},  {U'Ł', "L"},  {U'đ', "d"},  {U'Đ', "D"},
    {U'ð', "d"},  {U'Ð', "D"},  {U'þ', "th"}, {U'Þ', "Th"}, {U'ħ', "h"},  {U'Ħ', "H"},
    {U'ı', "i"},  {U'ŧ', "t"},  {U'Ŧ', "T"},  {U'ƒ', "f"},
}};

bool isMark(UChar32 c) {
  const auto type = static_cast<UCharCategory>(u_charType(c));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK ||
         type == U_ENCLOSING_MARK;
}

}  // namespace

std::optional<std::string> baseLetters(char32_t character) {
  auto own = std::find_if(kUndecomposed.begin(), kUndecomposed.end(),
                          [character](const auto& entry) { return entry.first == character; });
  if (own != kUndecomposed.end()) return std::string(own->second);

  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* decomposition = unorm2_getNFKDInstance(&status);
  std::array<UChar, 2> source{};
  std::int32_t length = 0;
  U16_APPEND_UNSAFE(source.data(), length, static_cast<UChar32>(character));
  std::array<UChar, 32> parts{};
  const std::int32_t count = unorm2_normalize(decomposition, source.data(), length, parts.data(),
                                              parts.size(), &status);
  if (U_FAILURE(status)) return std::nullopt;

  std::string letters;
  for (std::int32_t i = 0; i < count;) {
    UChar32 part;
    U16_NEXT(parts.data(), i, count, part);
    if (isMark(part)) continue;
    const char byte = byteOf(static_cast<char32_t>(part));
    if (byte == '?') return std::nullopt;
    letters.push_back(byte);
  }
  return letters;
}

}  // namespace mirvane
