/*
 * Reads the file with the vCard or the CSV reader into a BookFiller, which fills the result's
 * book.
 */
#include "exchange/import.h"

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {

Import importContacts(std::string_view bytes, ContactFormat format, TextEncoding encoding) {
  Import result;
  BookFiller filler(result.book);
  if (format == ContactFormat::VCard)
    readVCards(bytes, encoding, filler);
  else
    readCsv(bytes, encoding, filler);
  result.found = filler.found();
  if (result.found == 0) throw FormatError(0, "holds no contacts");
  result.warnings = filler.finish();
  return result;
}

}  // namespace mirvane
