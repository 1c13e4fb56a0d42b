/*
 * Formats contact texts for warnings: control bytes become blanks so a message stays one line, and
 * a contact is labelled by its quoted, trimmed name or, lacking one, by its ordinal.
 */
#include "exchange/record.h"

#include "book/table.h"

namespace mirvane {

std::string oneLine(std::string_view text) {
  std::string line;
  for (char c : text) line.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
  return line;
}

std::string quotedText(std::string_view text) { return '"' + oneLine(text) + '"'; }

std::string contactLabel(const std::string& name, int ordinal) {
  std::string_view shown = trimmed(name);
  return "contact " + (shown.empty() ? std::to_string(ordinal) : quotedText(shown));
}

}  // namespace mirvane
