/*
 * Maps each vCard version to its VERSION text and back through one table.
 */
#include "exchange/vcard_version.h"

#include <array>

#include "book/table.h"

namespace mirvane {
namespace {

constexpr std::array<std::string_view, 3> kVersionTexts = {"2.1", "3.0", "4.0"};

}  // namespace

std::string_view versionText(VCardVersion version) {
  // The enum's values 0, 1 and 2 index the table, so the enum and the table must list the versions
  // in the same order.
  return kVersionTexts[static_cast<std::size_t>(version)];
}

std::optional<VCardVersion> versionNamed(std::string_view value) {
  value = trimmed(value);
  for (std::size_t i = 0; i < kVersionTexts.size(); ++i)
    if (value == kVersionTexts[i]) return static_cast<VCardVersion>(i);
  return std::nullopt;
}

}  // namespace mirvane
