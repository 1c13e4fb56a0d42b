// The table and the files hold Windows-1251 bytes, the code page of the
// Russian-language systems the phone books come from. The table in
// code_page.cpp is the code page itself, so no machine's converters are
// needed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvane {

// Every byte has a character: 0x98, which the code page leaves undefined,
// stands for U+0098, so all 256 bytes come back unchanged.
char16_t characterOf(unsigned char byte);

// The byte that holds the character, or '?' when the code page has none.
char byteOf(char32_t character);

// What became of the characters that the code page lacks.
struct CodePageLoss {
  int lost = 0;  // those that became '?'
  // Each character that became its base letters, once, in text order,
  // with them: UTF-8 and code page bytes.
  std::vector<std::pair<std::string, std::string>> based;
};

// UTF-8 text to bytes; each character the code page lacks becomes its
// base letters (see base_letters.h), and where it has none, as each
// malformed sequence, one '?'. Says what was replaced in `loss` when
// given.
std::string utf8ToCodePage(std::string_view utf8, CodePageLoss* loss = nullptr);

std::string codePageToUtf8(std::string_view bytes);

}  // namespace mirvane
