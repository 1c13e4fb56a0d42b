/*
 * Splits CSV text into rows of cells, one character at a time. next() keeps a position, the
 * current line and whether a cell has just begun, and it hands quoted cells to readQuoted.
 * declaredSeparator() and separatorOf() pick the separator before any row is read. readCsv skips
 * the "sep=" row that a declaration names.
 */
#include "exchange/csv_rows.h"

#include "exchange/ascii_case.h"
#include "exchange/record.h"
#include "exchange/text_encoding.h"

namespace mirvane {

bool Rows::next(Row& row) {
  // Text that ends in a line break gives no extra empty row: the break is consumed with the last
  // row, so the next call finds the end.
  if (pos_ == text_.size()) return false;
  while (text_.substr(pos_).starts_with(kUtf8Mark)) pos_ += kUtf8Mark.size();
  // Each row starts with one empty cell, so a blank line is a row of one empty cell and "a,b"
  // grows to two.
  row = Row{line_, {""}};
  while (pos_ < text_.size()) {
    // A quote opens a quoted cell only at the start of a cell; elsewhere it is kept as an ordinary
    // character.
    if (text_[pos_] == '"' && cellStart_) {
      readQuoted(row.cells.back());
      if (pos_ < text_.size() && text_[pos_] != separator_ && !lineEnd())
        throw FormatError(line_, "text after the closing quote of a field");
    }
    if (pos_ == text_.size()) break;
    if (lineEnd()) {
      skipLineEnd();
      break;
    }
    if (text_[pos_] == separator_) {
      row.cells.emplace_back();
      cellStart_ = true;
    } else {
      row.cells.back().push_back(text_[pos_]);
      cellStart_ = false;
    }
    ++pos_;
  }
  cellStart_ = true;
  return true;
}

bool Rows::lineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }

void Rows::skipLineEnd() {
  // CR LF counts as one line end; a lone CR or LF also ends a line.
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

void Rows::readQuoted(std::string& cell) {
  const int opened = line_;
  ++pos_;
  for (;;) {
    // An unclosed quote is reported at the line where it opened, not where the text ends.
    if (pos_ == text_.size()) throw FormatError(opened, "a quoted field is not closed");
    char c = text_[pos_++];
    if (c == '"') {
      // A doubled quote is one literal quote: the second is skipped and the first is kept below.
      if (pos_ == text_.size() || text_[pos_] != '"') break;
      ++pos_;
    } else if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n'))) {
      ++line_;
    }
    cell.push_back(c);
  }
  cellStart_ = false;
}

std::optional<char> declaredSeparator(std::string_view text) {
  constexpr std::string_view kDeclaration = "sep=";
  const std::size_t end = kDeclaration.size() + 1;
  // The test is case-insensitive and needs a character after "sep=": "SEP=;" gives ';'.
  if (text.size() < end || !startsWithIgnoringCase(text, kDeclaration)) return std::nullopt;
  const char separator = text[kDeclaration.size()];
  const std::string_view rest = text.substr(end);
  // A quote or line end cannot be a separator, and nothing may follow it on that line, so "sep=;x"
  // is no declaration.
  if (std::string_view("\"\r\n").find(separator) != std::string_view::npos ||
      !(rest.empty() || rest[0] == '\r' || rest[0] == '\n'))
    return std::nullopt;
  return separator;
}

char separatorOf(std::string_view text) {
  // The separator is ';' only when a semicolon comes before any comma and before the first line
  // end: "Name;Tel\r\n" gives ';', and empty text gives ','.
  std::size_t first = text.find_first_of(",;\r\n");
  return first != std::string_view::npos && text[first] == ';' ? ';' : ',';
}

}  // namespace mirvane
