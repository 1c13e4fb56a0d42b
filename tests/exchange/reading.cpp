#include "tests/exchange/reading.h"

#include <algorithm>

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"

namespace mirvane {
namespace {

class Collector : public ReadSink {
 public:
  void take(Record record) override { result.records.push_back(std::move(record)); }
  void warn(Warning warning) override { result.warnings.push_back(std::move(warning)); }

  ReadResult result;
};

}  // namespace

ReadResult readVCards(std::string_view text, TextEncoding encoding) {
  Collector collector;
  readVCards(text, encoding, collector);
  return std::move(collector.result);
}

ReadResult readCsv(std::string_view text, TextEncoding encoding) {
  Collector collector;
  readCsv(text, encoding, collector);
  return std::move(collector.result);
}

std::vector<Warning> fillBook(const std::vector<Record>& records, PhoneBook& book) {
  std::vector<Warning> warnings;
  BookFiller filler(book);
  for (std::size_t i = 0; i < records.size() && !book.full(); ++i)
    filler.add(records[i], static_cast<int>(i) + 1, warnings);
  filler.finish(warnings);
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return warnings;
}

}  // namespace mirvane
