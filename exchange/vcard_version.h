// The vCard versions, whose values follow rules of their own: 2.1's
// simple values have no escapes.
#pragma once

#include <optional>
#include <string_view>

namespace mirvane {

enum class VCardVersion { V21, V3, V4 };  // vCard 2.1, RFC 2426, RFC 6350

// "2.1", "3.0" or "4.0".
std::string_view versionText(VCardVersion version);

// The version a VERSION value names, blanks at either end passed over;
// nothing for one this program does not know.
std::optional<VCardVersion> versionNamed(std::string_view value);

}  // namespace mirvane
