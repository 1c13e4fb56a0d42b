/*
 * Reads a server's card into a throwaway phone book the way an import does, so its fields come out
 * in the book's own form, while a sink beside the filler notes the lines, BEGIN, end and version
 * of the first record with a name. readCard runs the reader, finishes the filler and returns
 * nothing when the reader throws or the book gets no entry. cardUid scans the raw lines for UID on
 * its own, so it works even on a card that readCard refuses.
 */
#include "exchange/card_reading.h"

#include "exchange/book_records.h"
#include "exchange/mapping.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_lines.h"
#include "exchange/vcard_reader.h"

namespace mirvane {
namespace {

// Fills the book as an import does, and keeps where the contact that
// takes its first slot was read from: its lines, and its card's end and
// version.
class CardSink : public ReadSink {
 public:
  explicit CardSink(PhoneBook& book) : filler_(book) {}

  void take(Record record) override {
    // Only the first record with a name is noted; later ones still reach the filler but leave the
    // reading unchanged.
    if (!taken_ && hasName(record)) {
      reading_.from = placedFrom(record);
      reading_.namePartsFrom = record.namePartsFrom;
      reading_.begins = record.line;
      reading_.end = record.end;
      reading_.version = record.version;
      taken_ = true;
    }
    filler_.take(std::move(record));
  }
  void warn(Warning warning) override { filler_.warn(std::move(warning)); }

  BookFiller& filler() { return filler_; }
  CardReading& reading() { return reading_; }

 private:
  BookFiller filler_;
  CardReading reading_;
  bool taken_ = false;
};

}  // namespace

std::optional<CardReading> readCard(std::string_view card, std::vector<std::string>* notes) {
  PhoneBook book;
  CardSink sink(book);
  try {
    readVCards(card, TextEncoding::Detect, sink);
  } catch (const FormatError&) {
    return std::nullopt;
  }
  std::vector<Warning> warnings = sink.filler().finish();
  // NextNo at 1 or less means the filler placed no contact, so there is nothing to compare.
  if (book.NextNo <= 1) return std::nullopt;
  if (notes)
    for (const Warning& warning : warnings) notes->push_back(warning.text);
  sink.reading().fields = recordTexts(book, 1);
  return sink.reading();
}

std::optional<FieldTexts> cardFields(std::string_view card, std::vector<std::string>* notes) {
  std::optional<CardReading> reading = readCard(card, notes);
  if (!reading) return std::nullopt;
  return reading->fields;
}

std::string cardUid(std::string_view card) {
  LogicalLines lines(card);
  for (LogicalLine line; lines.next(line);) {
    try {
      // A line that does not parse is passed over rather than ending the search.
      ContentLine content = parseContentLine(line);
      if (content.name == kUidProperty) return unescapeText(content.value);
    } catch (const FormatError&) {
    }
  }
  return {};
}

}  // namespace mirvane
