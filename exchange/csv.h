// RFC 4180 CSV in UTF-8: a header row naming the fields, then one contact
// a row.
#pragma once

#include <string>
#include <string_view>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

// The header row is the six field names in field order; a text with a
// comma, a semicolon, a quote or a line break is quoted. CRLF line ends.
std::string writeCsv(const PhoneBook& book);

// The header names the columns, in any order and any case; a column that
// names no field is ignored with a warning, and a missing one leaves its
// field empty. The separator is the comma, or the semicolon when the
// header uses that, as spreadsheets in some languages write. Lines end
// with CRLF, LF or CR; a leading BOM is skipped. Throws FormatError.
ReadResult readCsv(std::string_view text, TextEncoding encoding = TextEncoding::Detect);

}  // namespace mirvane
