/*
 * Writes a phone book as CSV: a header row of the fields' column names, then one row per record.
 * appendRow joins cells with commas and ends each row with CR LF.
 */
#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

void appendCell(std::string_view text, std::string& out) {
  // Semicolons are quoted too, so a reader that picks ';' as the separator still sees one cell.
  if (text.find_first_of(",;\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    // An inner quote is doubled: He said "hi" becomes "He said ""hi""".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendRow(const FieldTexts& cells, std::string& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendCell(cells[i], out);
  }
  out += "\r\n";
}

}  // namespace

std::string writeCsv(const PhoneBook& book) {
  std::string out;
  FieldTexts header;
  for (Field field : kFields) header[static_cast<std::size_t>(field)] = columnOf(field);
  appendRow(header, out);
  // Records are read from slot 1 up to, but not including, NextNo.
  for (int slot = 1; slot < book.NextNo; ++slot) appendRow(recordTexts(book, slot), out);
  return out;
}

}  // namespace mirvane
