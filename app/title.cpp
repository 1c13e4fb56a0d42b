#include "app/title.h"

namespace mirvane {

QString applicationTitle(const QString& executablePath) {
  QString name = executablePath.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  name = name.section(QLatin1Char('.'), 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace mirvane
