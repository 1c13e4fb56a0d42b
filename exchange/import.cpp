#include "exchange/import.h"

#include <algorithm>

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {

Import importContacts(std::string_view bytes, ContactFormat format, const ImportOptions& options) {
  ReadResult read = format == ContactFormat::VCard ? readVCards(bytes, options.encoding)
                                                    : readCsv(bytes, options.encoding);
  Import result;
  result.found = static_cast<int>(read.records.size());
  result.warnings = fillBook(read.records, options.firstHundred, result.book);
  result.warnings.insert(result.warnings.end(), read.warnings.begin(), read.warnings.end());
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return result;
}

}  // namespace mirvane
