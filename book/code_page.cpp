/*
 * Converts text between UTF-8 and the single-byte code page. Bytes below 0x80 are ASCII and the
 * upper 128 come from kUpperHalf, which is read directly for bytes-to-text and through its sorted
 * copy kByCharacter for text-to-bytes. utf8ToCodePage reads one character at a time and tries
 * byteOf first, then base_letters.h. It counts or records each replacement in a CodePageLoss.
 */
#include "book/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "book/base_letters.h"
#include "book/utf8.h"

namespace mirvane {
namespace {

// Bytes 0x80..0xFF; the lower half is ASCII.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

using Entry = std::pair<char16_t, unsigned char>;

// The upper half sorted by character, for the way back.
constexpr std::array<Entry, 128> byCharacter() {
  // Runs at compile time, so the sorted table costs nothing at start-up; each entry pairs a
  // character with the byte 0x80 + i that holds it.
  std::array<Entry, 128> entries{};
  for (std::size_t i = 0; i < 128; ++i)
    entries[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
  // Pairs compare by character first, which is the order the lower_bound in byteOf relies on.
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr std::array<Entry, 128> kByCharacter = byCharacter();

// A combining mark's base is the letter before it, which is said.
void noteBase(CodePageLoss& loss, std::string_view character, const std::string& base) {
  // Only a non-empty base is listed, so a combining mark, whose base is empty, adds nothing; a
  // pair already listed is not added again, which keeps one entry per character in first-seen
  // order.
  std::pair<std::string, std::string> replaced{std::string(character), base};
  if (!base.empty() && std::find(loss.based.begin(), loss.based.end(), replaced) == loss.based.end())
    loss.based.push_back(std::move(replaced));
}

}  // namespace

char16_t characterOf(unsigned char byte) {
  return byte < 0x80 ? static_cast<char16_t>(byte) : kUpperHalf[byte - 0x80];
}

char byteOf(char32_t character) {
  if (character < 0x80) return static_cast<char>(character);
  // Checked before the cast below: narrowing to char16_t drops the high bits, so U+10402 would
  // otherwise be looked up as U+0402.
  if (character > 0xFFFF) return '?';
  auto it = std::lower_bound(kByCharacter.begin(), kByCharacter.end(),
                             Entry{static_cast<char16_t>(character), 0});
  return it != kByCharacter.end() && it->first == character ? static_cast<char>(it->second)
                                                             : '?';
}

std::string utf8ToCodePage(std::string_view utf8, CodePageLoss* loss) {
  CodePageLoss ignored;
  // With no loss given, the counts go to a local that is dropped, so the loop needs no null
  // checks.
  CodePageLoss& said = loss ? *loss : ignored;
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    // A malformed sequence is read as U+FFFD and handled below like any other character, having
    // moved on by one byte.
    const char32_t c = decodeUtf8(utf8, pos).value_or(U'\uFFFD');
    const char byte = byteOf(c);
    // byteOf also returns '?' to mean failure, so a real '?' in the text is told apart by the
    // character itself.
    if (byte != '?' || c == U'?') {
      bytes.push_back(byte);
    } else if (std::optional<std::string> base = baseLetters(c)) {
      bytes += *base;
      // The character's own UTF-8 bytes, from start to the new pos, are what gets recorded.
      noteBase(said, utf8.substr(start, pos - start), *base);
    } else {
      bytes.push_back('?');
      ++said.lost;
    }
  }
  return bytes;
}

std::string codePageToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (char byte : bytes) appendUtf8(utf8, characterOf(static_cast<unsigned char>(byte)));
  return utf8;
}

}  // namespace mirvane
