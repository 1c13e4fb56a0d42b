// RFC 4180 CSV: a header row naming the columns, then one contact a row.
#pragma once

#include <string>
#include <string_view>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

// The header row is the six field names in field order; a text with a
// comma, a semicolon, a quote or a line break is quoted. CRLF line ends.
std::string writeCsv(const PhoneBook& book);

// The header names the columns, in any order and any case: our own six,
// or those of the mail services' exports (see csv_columns.h). An unknown
// column of our own header is ignored with a warning, a mail service's
// silently; a missing one leaves its field empty. The name is the display
// name, else given, middle and family name. A number whose column or
// label names no field is another number of the record; a second value
// for a field, and Google's further values in one cell, are dropped with a
// warning. A row shorter than the header has its last cells empty. Blank
// cells past the header's end are dropped where every row has them (an
// exporter's separator ending each line); a row with cells past it is
// refused otherwise. The separator is the comma, or the
// semicolon when the header uses that, or what a first line "sep=X" names.
// Lines end with CRLF, LF or CR; byte order marks at their start are
// passed over. Under Detect, rows that are not UTF-8 are read as
// Windows-1251, with a warning (see csv_encoding.h); UTF-16 needs its byte
// order mark. Throws FormatError.
void readCsv(std::string_view bytes, TextEncoding encoding, ReadSink& sink);

}  // namespace mirvane
