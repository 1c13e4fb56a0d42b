#include "ui/qt_text.h"

#include "book/code_page.h"

namespace mirvane {

QString fromCodePage(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = QChar(characterOf(static_cast<unsigned char>(byte)));
  return text;
}

std::string toCodePage(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond U+FFFF takes two QChars but is still one '?'.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes.push_back(byteOf(text[i].unicode()));
  }
  return bytes;
}

}  // namespace mirvane
