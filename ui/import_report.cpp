#include "ui/import_report.h"

#include <QStringList>
#include <algorithm>

#include "book/table.h"

namespace mirvane {
namespace {

constexpr std::size_t kWarningsShown = 5;

// Line 0 is the file's as a whole.
QString warningLine(const Warning& warning) {
  QString text = QString::fromUtf8(warning.text);
  if (warning.line == 0) return text;
  return QStringLiteral("Line %1: %2").arg(QString::number(warning.line), text);
}

}  // namespace

QString formatErrorText(const QString& fileName, const FormatError& error) {
  QString text = QString::fromUtf8(error.what());
  if (error.line() == 0) return QStringLiteral("%1: %2").arg(fileName, text);
  return QStringLiteral("%1, line %2: %3").arg(fileName, QString::number(error.line()), text);
}

QString lossText(const QString& fileName, const Import& read) {
  QStringList lines;
  if (read.found > kSlotCount)
    lines << QStringLiteral("Only the first %1 of %2 contacts were opened.")
                 .arg(kSlotCount)
                 .arg(read.found);
  if (!read.warnings.empty()) {
    lines << QStringLiteral("Not everything in %1 was opened as written:").arg(fileName);
    std::size_t shown = std::min(read.warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i)
      lines << warningLine(read.warnings[i]);
    if (read.warnings.size() > shown)
      lines << QStringLiteral("and %1 more").arg(read.warnings.size() - shown);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace mirvane
