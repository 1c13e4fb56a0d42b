// The content lines of a vCard file: unfolded, split into name, parameters
// and value, and the value decoded to UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/record.h"

namespace mirvane {

struct Parameter {
  std::string name;                 // upper case
  std::vector<std::string> values;  // unquoted, split at commas
};

struct ContentLine {
  int line = 0;       // the first physical line it came from
  std::string group;  // upper case: "ITEM1" of "item1.TEL", or empty
  std::string name;   // upper case, group dropped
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

// One parameter: "NAME=a,b", or 2.1's bare "CELL" as a TYPE.
Parameter parameterOf(std::string_view part);

// How a value's bytes became text.
enum class Decoding {
  AsWritten,         // UTF-8, or the charset the line names, or the code page asked for
  UnknownCharset,    // a charset this reader does not know: the bytes are kept
  ReadAsCodePage,    // not UTF-8 and no charset named: read as Windows-1251
  NotUtf8,           // not UTF-8 though UTF-8 was asked for: the bytes are kept
};

// The value as UTF-8: quoted-printable decoded, then the CHARSET the line
// names converted, or without one the bytes taken as `encoding` says.
std::string decodedValue(const ContentLine& line, TextEncoding encoding, Decoding* how);

}  // namespace mirvane
