// The label of a number whose types name no field, as the exporter wrote
// it, for the messages that place or drop the number.
#pragma once

#include <string>
#include <string_view>

#include "exchange/vcard_lines.h"

namespace mirvane {

// The types without "pref" (and "voice" beside another type): "work",
// "main", an "X-" type without its prefix, Samsung's "X-CUSTOM(...)"
// decoded; empty for a TEL with no type.
std::string typeLabel(const ContentLine& line);

// The text of an Apple "X-ABLabel", its built-in "_$!<Other>!$_" as "other".
std::string appleLabel(std::string_view text);

}  // namespace mirvane
