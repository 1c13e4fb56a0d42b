// The edge between Qt's text and the table's Windows-1251 bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mirvane {

QString fromCodePage(std::string_view bytes);

// A character that the code page cannot hold becomes its base letters,
// or '?' where it has none, as the readers store it.
std::string toCodePage(const QString& text);

}  // namespace mirvane
