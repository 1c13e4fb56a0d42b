#include "exchange/import.h"

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {

Import importContacts(std::string_view bytes, ContactFormat format, const ImportOptions& options) {
  Import result;
  BookFiller filler(result.book);
  if (format == ContactFormat::VCard)
    readVCards(bytes, options.encoding, filler);
  else
    readCsv(bytes, options.encoding, filler);
  result.found = filler.found();
  if (result.found == 0) throw FormatError(0, "holds no contacts");
  if (result.found > kSlotCount && !options.firstHundred) throw TooManyContacts(result.found);
  result.warnings = filler.finish();
  return result;
}

}  // namespace mirvane
