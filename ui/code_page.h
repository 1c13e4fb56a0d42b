// The table and the files hold Windows-1251 bytes, the code page of the
// Russian-language systems the phone books come from. These two convert
// at the edge between Qt's text and the table.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mirvane {

constexpr const char* kCodePage = "CP1251";

// Every byte has a character: the one byte that the code page leaves
// undefined (0x98) stands for U+0098, so all 256 bytes come back unchanged.
QString fromCodePage(std::string_view bytes);

// A character that the code page cannot hold becomes '?'.
std::string toCodePage(const QString& text);

}  // namespace mirvane
