// The content lines of a vCard file: unfolded, split into name, parameters
// and value, and the value decoded to UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/text_encoding.h"

namespace mirvane {

// A card's first line, in any case.
constexpr std::string_view kCardBegin = "begin:vcard";

struct Parameter {
  std::string name;                 // upper case
  std::vector<std::string> values;  // unquoted, split at commas
};

struct ContentLine {
  int line = 0;       // the first physical line it came from
  std::string group;  // upper case: "ITEM1" of "item1.TEL", or empty
  std::string name;   // upper case, group and trailing blanks dropped
  std::vector<Parameter> parameters;
  std::string value;  // raw: still encoded and escaped

  // The values of a parameter, lower case; 2.1's bare types count as TYPE.
  std::vector<std::string> parameter(std::string_view name) const;
  bool has(std::string_view name, std::string_view lowerCaseValue) const;
};

struct LogicalLine {
  int line = 0;  // the first physical line it came from
  std::string text;
  std::size_t begin = 0;  // its bytes in the text read, line ends included
  std::size_t end = 0;
  // It ends in a quoted-printable soft line break, which would join a line
  // written after it; only the text's last line can.
  bool runsOn = false;
};

// The logical lines of a file, one at a time: physical lines end with
// CRLF, LF, CR or CR CR LF; a line that begins with a space or tab
// continues the one before, and 2.1's quoted-printable soft line breaks
// are joined.
// Blank lines and byte order marks at a line's start are skipped, and a
// line goes on as another after an END:VCARD.
class LogicalLines {
 public:
  explicit LogicalLines(std::string_view text) : start_(text.data()), text_(text) {}
  bool next(LogicalLine& logical);

 private:
  bool nextPhysical(std::string_view& line);
  std::size_t offset(std::string_view at) const {
    return static_cast<std::size_t>(at.data() - start_);
  }

  const char* start_;
  std::string_view text_;
  int number_ = 0;
  bool restOfLine_ = false;  // the next physical line goes on where the last one was cut
};

// Throws FormatError for a line that has no colon or an open quote.
ContentLine parseContentLine(const LogicalLine& logical);

// One parameter: "NAME=a,b", or 2.1's bare "CELL" as a TYPE.
Parameter parameterOf(std::string_view part);

}  // namespace mirvane
