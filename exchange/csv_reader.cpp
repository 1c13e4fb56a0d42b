#include <algorithm>
#include <optional>
#include <vector>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/csv.h"
#include "exchange/mapping.h"
#include "exchange/utf8.h"

namespace mirvane {
namespace {

struct Row {
  int line = 0;
  std::vector<std::string> cells;
};

class Rows {
 public:
  Rows(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // The next row, or false at the end. Throws FormatError.
  bool next(Row& row) {
    if (pos_ == text_.size()) return false;
    row = Row{line_, {""}};
    while (pos_ < text_.size()) {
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

 private:
  bool lineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }

  void skipLineEnd() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  void readQuoted(std::string& cell) {
    const int opened = line_;
    ++pos_;
    for (;;) {
      if (pos_ == text_.size()) throw FormatError(opened, "a quoted field is not closed");
      char c = text_[pos_++];
      if (c == '"') {
        if (pos_ == text_.size() || text_[pos_] != '"') break;
        ++pos_;
      } else if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n'))) {
        ++line_;
      }
      cell.push_back(c);
    }
    cellStart_ = false;
  }

  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool cellStart_ = true;
};

char separatorOf(std::string_view text) {
  std::size_t first = text.find_first_of(",;\r\n");
  return first != std::string_view::npos && text[first] == ';' ? ';' : ',';
}

bool blank(const Row& row) { return row.cells.size() == 1 && row.cells[0].empty(); }

std::vector<std::optional<Field>> columnsOf(const Row& header, std::vector<Warning>& warnings) {
  std::vector<std::optional<Field>> columns;
  std::array<bool, kFieldCount> seen{};
  for (const std::string& cell : header.cells) {
    std::string name = lowerCase(trimmed(cell));
    std::optional<Field> column;
    for (Field field : kFields)
      if (name == lowerCase(columnOf(field))) column = field;
    if (!column) {
      warnings.push_back({header.line, "column " + quotedText(cell) + " is no field; ignored"});
    } else if (seen[static_cast<std::size_t>(*column)]) {
      throw FormatError(header.line, "two columns named " + std::string(columnOf(*column)));
    } else {
      seen[static_cast<std::size_t>(*column)] = true;
    }
    columns.push_back(column);
  }
  if (!seen[0]) throw FormatError(header.line, "the header row has no Name column");
  return columns;
}

// Spreadsheets also save CSV in the system's code page; that is refused
// whole rather than read as text full of question marks.
void requireUtf8(std::string_view text) {
  std::size_t bad = firstNonUtf8(text);
  if (bad == std::string_view::npos) return;
  std::string_view before = text.substr(0, bad);
  int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  throw FormatError(line, "not UTF-8 text; save the file as CSV in UTF-8");
}

}  // namespace

ReadResult readCsv(std::string_view text, TextEncoding /*encoding*/) {
  text = withoutByteOrderMark(text);
  requireUtf8(text);
  ReadResult result;
  Rows rows(text, separatorOf(text));
  Row row;
  if (!rows.next(row)) throw FormatError(1, "no header row");
  const std::vector<std::optional<Field>> columns = columnsOf(row, result.warnings);
  while (rows.next(row)) {
    if (blank(row)) continue;
    if (row.cells.size() != columns.size())
      throw FormatError(row.line, std::to_string(row.cells.size()) +
                                      " fields where the header has " +
                                      std::to_string(columns.size()));
    Record record{row.line, {}, {}};
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i])
        record.fields[static_cast<std::size_t>(*columns[i])] = std::move(row.cells[i]);
    result.records.push_back(std::move(record));
  }
  return result;
}

}  // namespace mirvane
