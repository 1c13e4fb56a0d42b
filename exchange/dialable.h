// A number made to fit its field without becoming another number.
#pragma once

#include <string>
#include <string_view>

#include "book/contact.h"

namespace mirvane {

struct Dialable {
  std::string number;     // Windows-1251 bytes; still cut if too long
  std::string extension;  // as written, when it was dropped to fit
};

// The number as written when it fits its field. Else without the blanks,
// brackets, dashes and dots that no one dials (and a trunk "(0)" after a
// country code); else, when it ends in an extension ("ext. 12", "доб. 12",
// "x12", ";ext=12") and the number alone fits, the number alone, whose
// extension is then dialled by hand.
Dialable dialable(std::string_view bytes, Field field);

}  // namespace mirvane
