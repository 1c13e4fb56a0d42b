#include "exchange/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace mirvane {
namespace {

TEST(Utf8, FindsTheFirstByteOutsideAWellFormedSequence) {
  constexpr std::size_t kValid = std::string_view::npos;
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", kValid},
      {"plain \x01\x7F", kValid},
      {"Щука €😀", kValid},
      {"\xF4\x8F\xBF\xBF", kValid},  // U+10FFFF
      {"ab\x80", 2},                 // a lone continuation byte
      {"a\xC0\x80", 1},              // overlong NUL
      {"\xE0\x80\x80", 0},           // overlong three-byte form
      {"\xED\xA0\x80", 0},           // a surrogate
      {"\xF4\x90\x80\x80", 0},       // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"ok\xD0", 2},                    // cut short at the end
      {"\xE2\x82x", 0},                 // cut short by an ASCII byte
      {"\xC8\xE2\xE0\xED\xEE\xE2", 0},  // "Иванов" in Windows-1251
  };
  for (const auto& [text, offset] : cases) EXPECT_EQ(firstNonUtf8(text), offset) << text;
}

}  // namespace
}  // namespace mirvane
