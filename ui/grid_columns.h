// The grid's columns as the window sets them up: the "No." column, then one
// for each field. The start-up benchmark draws the same columns by hand.
#pragma once

#include <array>

namespace mirvane {

constexpr std::array<int, 7> kColumnWidths = {30, 70, 70, 80, 80, 60, 60};
constexpr std::array<const char*, 7> kHeadings = {"No.",    "Name", "Mobile", "Tel",
                                                  "E_mail", "QQ",   "Fax"};

}  // namespace mirvane
