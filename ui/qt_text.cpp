#include "ui/qt_text.h"

#include "book/code_page.h"

namespace mirvane {

QString fromCodePage(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = QChar(characterOf(static_cast<unsigned char>(byte)));
  return text;
}

// Composed first, so that a letter typed as a letter and a mark (Е and
// U+0308) is the code page's own (Ё) where it has one.
std::string toCodePage(const QString& text) {
  return utf8ToCodePage(text.normalized(QString::NormalizationForm_C).toStdString());
}

}  // namespace mirvane
