// A vCard as its logical lines, each kept with its exact bytes (folds and
// line end included) so that untouched lines are written back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/vcard_lines.h"

namespace mirvane::sync {

struct CardLine {
  std::string raw;      // as in the card, line end included
  std::string head;     // everything before the value's colon, as written
  ContentLine content;  // as the reader parses it; no name for a line it cannot read
};

std::vector<CardLine> cardLines(std::string_view card);

// "TEL;TYPE=cell" and a value into a folded line with CRLF.
std::string contentLine(std::string_view head, std::string_view value);

}  // namespace mirvane::sync
