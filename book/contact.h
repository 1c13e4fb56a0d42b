// One contact's record: six length-prefixed single-byte texts in a fixed
// 128-byte image. The same image is the record in the phone book file, so
// this layout is the file format's too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mirvane {

enum class Field { Name, Mobile, Tel, E_mail, QQ, Fax };

constexpr std::size_t kFieldCount = 6;
constexpr std::size_t kContactSize = 128;

struct FieldLayout {
  std::size_t offset;
  std::size_t width;  // length byte included; capacity is width - 1
};

constexpr std::array<FieldLayout, kFieldCount> kFieldLayout = {{
    {0, 16},   // Name
    {16, 16},  // Mobile
    {32, 32},  // Tel
    {64, 32},  // E_mail
    {96, 16},  // QQ
    {112, 16}, // Fax
}};

constexpr std::array<Field, kFieldCount> kFields = {
    Field::Name, Field::Mobile, Field::Tel, Field::E_mail, Field::QQ, Field::Fax};

constexpr const FieldLayout& layout(Field field) {
  return kFieldLayout[static_cast<std::size_t>(field)];
}

constexpr std::size_t capacity(Field field) { return layout(field).width - 1; }

struct TContact {
  std::array<std::uint8_t, kContactSize> bytes{};
};

static_assert(sizeof(TContact) == kContactSize);

}  // namespace mirvane
