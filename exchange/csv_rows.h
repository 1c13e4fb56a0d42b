// The rows of RFC 4180 CSV text: cells split at the separator, quoted
// cells unquoted, each row with the line it begins on. Byte order marks at
// a row's start, left there by files joined into one, are passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvane {

struct Row {
  int line = 0;
  std::vector<std::string> cells;
};

class Rows {
 public:
  Rows(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // The next row, or false at the end. Throws FormatError.
  bool next(Row& row);
  bool atEnd() const { return pos_ == text_.size(); }

 private:
  bool lineEnd() const;
  void skipLineEnd();
  void readQuoted(std::string& cell);

  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool cellStart_ = true;
};

// The comma, or the semicolon when the header row uses that, as
// spreadsheets in some languages write.
char separatorOf(std::string_view text);

// The separator that a first line such as "sep=;" names, as Excel writes
// it before the header row.
std::optional<char> declaredSeparator(std::string_view text);

}  // namespace mirvane
