#pragma once

#include <QString>

namespace mirvane {

// The application's title, from its executable's name: the folder
// dropped, cut before the first full stop, all but the first character in
// lower case. "C:/bin/ABC.DEF.EXE" gives "Abc".
QString applicationTitle(const QString& executablePath);

}  // namespace mirvane
