// The content lines of a vCard file: unfolded, split into name, parameters
// and value, and the value decoded to UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvane {

struct Parameter {
  std::string name;                 // upper case
  std::vector<std::string> values;  // unquoted, split at commas
};

struct ContentLine {
  int line = 0;      // the first physical line it came from
  std::string name;  // upper case, group dropped
  std::vector<Parameter> parameters;
  std::string value;  // raw: still encoded and escaped

  // The values of a parameter, lower case; 2.1's bare types count as TYPE.
  std::vector<std::string> parameter(std::string_view name) const;
};

struct LogicalLine {
  int line = 0;  // the first physical line it came from
  std::string text;
};

// Unfolds (CRLF or LF, then a space or tab) and joins 2.1's
// quoted-printable soft line breaks. Skips blank lines and a leading BOM.
std::vector<LogicalLine> logicalLines(std::string_view text);

// Throws FormatError for a line that has no colon or an open quote.
ContentLine parseContentLine(const LogicalLine& logical);

// The value as UTF-8: quoted-printable decoded and a 2.1 CHARSET
// converted. `charsetKnown` is false, and the bytes are kept as they
// are, for a charset this reader does not know.
std::string decodedValue(const ContentLine& line, bool* charsetKnown);

}  // namespace mirvane
