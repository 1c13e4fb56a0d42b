#include "exchange/record.h"

#include "book/table.h"

namespace mirvane {

std::string contactLabel(const std::string& name, int ordinal) {
  std::string shown(trimmed(name));
  if (shown.empty()) return "contact " + std::to_string(ordinal);
  // A message is one line, whatever the name holds.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return "contact \"" + shown + "\"";
}

}  // namespace mirvane
