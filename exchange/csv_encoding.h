// The encoding of a CSV file, judged line by line: UTF-8, a file in
// another encoding (a spreadsheet's in the system's code page), or UTF-8
// with rows pasted from a Windows-1251 sheet, and the letter that a
// download cut short at the file's end.
#pragma once

#include <string>
#include <string_view>

#include "exchange/csv_rows.h"
#include "exchange/record.h"

namespace mirvane {

class CellDecoder {
 public:
  // Judges the file's text, and takes a letter that the text ends inside
  // off its end. `marked`: a byte order mark said the file is UTF-8.
  CellDecoder(std::string_view& text, TextEncoding encoding, bool marked, ReadSink& sink);

  // The row's cells as UTF-8. Under Detect a file with no line of UTF-8
  // beyond ASCII is read in the encoding detected, said once for the
  // file; else a row that is not UTF-8 is read as Windows-1251 and said at
  // its line. Throws FormatError for such a row where UTF-8 was asked for.
  void decode(Row& row);

  // Whether the text ended inside a letter, which its last row lost.
  bool cutLetter() const { return cut_; }

 private:
  enum class Reading {
    Utf8,      // every line is UTF-8, or was made so: nothing to look at again
    EachRow,   // a UTF-8 file with rows that are not
    OnlyUtf8,  // UTF-8 was asked for: a row that is not is refused
  };

  Reading reading_ = Reading::Utf8;
  std::string converted_;  // the file's text made UTF-8
  bool cut_ = false;
  ReadSink& sink_;
};

}  // namespace mirvane
