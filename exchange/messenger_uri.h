// The messenger number as an IMPP address, "icq:" and the number with
// everything but letters, digits and "-._~" percent-encoded, so that any
// text survives as an address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvane {

std::string messengerUri(std::string_view number);

// The number of an "icq:" address (any case), or nothing for another one.
std::optional<std::string> messengerNumber(std::string_view uri);

}  // namespace mirvane
