#include "exchange/import.h"

#include <algorithm>

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {
namespace {

// Fills the book as the reader goes, so that only the contacts kept are
// held; past the 100th named one, contacts are only counted and what is
// said of them is left out.
class Importer : public ReadSink {
 public:
  explicit Importer(Import& result) : result_(result), filler_(result.book) {}

  void take(Record record) override {
    ++ordinal_;
    if (!hasName(record)) {
      if (!result_.book.full()) filler_.add(record, ordinal_, result_.warnings);
      return;
    }
    if (++result_.found <= kSlotCount) filler_.add(record, ordinal_, result_.warnings);
  }

  void warn(Warning warning) override {
    if (!result_.book.full()) result_.warnings.push_back(std::move(warning));
  }

  void finish() {
    filler_.finish(result_.warnings);
    std::stable_sort(result_.warnings.begin(), result_.warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.line < b.line; });
  }

 private:
  Import& result_;
  BookFiller filler_;
  int ordinal_ = 0;
};

}  // namespace

Import importContacts(std::string_view bytes, ContactFormat format, const ImportOptions& options) {
  Import result;
  Importer importer(result);
  if (format == ContactFormat::VCard)
    readVCards(bytes, options.encoding, importer);
  else
    readCsv(bytes, options.encoding, importer);
  if (result.found == 0) throw FormatError(0, "holds no contacts");
  if (result.found > kSlotCount && !options.firstHundred) throw TooManyContacts(result.found);
  importer.finish();
  return result;
}

}  // namespace mirvane
