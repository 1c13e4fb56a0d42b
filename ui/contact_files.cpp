#include "ui/contact_files.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace mirvane {

std::optional<ContactFormat> contactFormatOf(const QString& path) {
  QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("vcf")) return ContactFormat::VCard;
  if (extension == QLatin1String("csv")) return ContactFormat::Csv;
  return std::nullopt;
}

std::optional<QString> droppableFile(const QMimeData& data) {
  if (!data.hasUrls() || data.urls().size() != 1 || !data.urls().constFirst().isLocalFile())
    return std::nullopt;
  QString path = data.urls().constFirst().toLocalFile();
  if (!contactFormatOf(path) && QFileInfo(path).suffix().toLower() != QLatin1String("bin"))
    return std::nullopt;
  return path;
}

}  // namespace mirvane
