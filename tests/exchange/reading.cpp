/*
 * Wraps the streaming readers and the book filler for tests. Everything they hand over is gathered
 * into whole vectors, so a test can compare all records and warnings at once. Collector keeps
 * records and warnings in arrival order.
 */
#include "tests/exchange/reading.h"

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
  // The collector is local, so its result is moved out rather than copied.
  return std::move(collector.result);
}

ReadResult readCsv(std::string_view text, TextEncoding encoding) {
  Collector collector;
  readCsv(text, encoding, collector);
  return std::move(collector.result);
}

std::vector<Warning> fillBook(const std::vector<Record>& records, PhoneBook& book) {
  BookFiller filler(book);
  // Each record goes through take in order, and finish returns the warnings raised while storing
  // them.
  for (const Record& record : records) filler.take(record);
  return filler.finish();
}

}  // namespace mirvane
