#include "storage/text_export.h"

#include <string_view>

#include "storage/safe_file.h"

namespace mirvane {
namespace {

// The line prefixes, in field order.
constexpr std::string_view kPrefixes[kFieldCount] = {
    "Name:", "Mobile:", "Telphone:", "E-mail:", "QQ:", "Fax:"};

void addLine(std::string& out, std::string_view prefix, std::string_view text = {}) {
  out.append(prefix).append(text).append("\r\n");
}

}  // namespace

std::string exportText(const PhoneBook& book) {
  int records = book.NextNo - 1;
  std::string out;
  out.reserve(64 + records * 160);
  addLine(out, "Total Telphone Number:", std::to_string(records));
  for (int slot = 1; slot <= records; ++slot) {
    addLine(out, "");
    addLine(out, "No:", std::to_string(slot));
    for (Field field : kFields)
      addLine(out, kPrefixes[static_cast<std::size_t>(field)], fieldText(book, slot, field));
  }
  addLine(out, "");
  addLine(out, "END!");
  return out;
}

void exportBook(const PhoneBook& book, const std::string& path, Env& env) {
  replaceFile(path, exportText(book), env);
}

}  // namespace mirvane
