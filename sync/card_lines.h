// A vCard as its logical lines, each kept with its exact bytes (folds and
// line end included) so that untouched lines are written back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvane::sync {

struct CardLine {
  std::string raw;       // as in the card, line end included
  std::string property;  // upper case, without a group: "TEL"
  std::string head;      // everything before the value's colon, as written
  std::vector<std::string> types;  // lower case: TYPE=a,b, type=c and bare 2.1 types
  std::string value;     // unfolded, still escaped
};

std::vector<CardLine> cardLines(std::string_view card);

// "TEL;TYPE=cell" and a value into a folded line with CRLF.
std::string contentLine(std::string_view head, std::string_view value);

bool hasType(const CardLine& line, std::string_view type);

}  // namespace mirvane::sync
