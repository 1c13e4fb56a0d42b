// The names of the book's fields in the sync's messages.
#pragma once

#include <string_view>

#include "book/contact.h"

namespace mirvane::sync {

// The field's name in messages and change lines: "mobile", "home", ...
std::string_view fieldLabel(Field field);

}  // namespace mirvane::sync
