#include "exchange/import.h"

#include <algorithm>
#include <limits>

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {

Import importContacts(std::string_view bytes, ContactFormat format, const ImportOptions& options) {
  ReadResult read = format == ContactFormat::VCard ? readVCards(bytes, options.encoding)
                                                    : readCsv(bytes, options.encoding);
  Import result;
  // The records up to the one that fills the book are kept.
  std::size_t kept = read.records.size();
  for (std::size_t i = 0; i < read.records.size(); ++i)
    if (hasName(read.records[i]) && ++result.found == kSlotCount) kept = i + 1;
  if (result.found > kSlotCount && !options.firstHundred) throw TooManyContacts(result.found);

  const std::vector<Record> records(read.records.begin(), read.records.begin() + kept);
  result.warnings = fillBook(records, false, result.book);
  // A reader's warning concerns the contact it stands in, or the file.
  const int leftOutFrom = kept < read.records.size() ? read.records[kept].line
                                                     : std::numeric_limits<int>::max();
  std::copy_if(read.warnings.begin(), read.warnings.end(), std::back_inserter(result.warnings),
               [&](const Warning& w) { return w.line < leftOutFrom; });
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return result;
}

}  // namespace mirvane
