// The way between the book's Windows-1251 bytes and the UTF-8 texts of
// vCard and CSV.
#pragma once

#include <vector>

#include "book/table.h"
#include "exchange/record.h"

namespace mirvane {

// The six texts of the record in `slot`, as UTF-8.
FieldTexts recordTexts(const PhoneBook& book, int slot);

// The records of the book, slot by slot.
std::vector<FieldTexts> recordsOf(const PhoneBook& book);

// The line each field of the record is read from once the filler has
// placed its other numbers.
ByField<int> placedFrom(const Record& record);

// A book of these records, each text stored as the open command stores it.
// Every byte of a book's texts maps to a character of its own and back, so
// bookFromUtf8(recordsOf(book)) holds the same bytes as `book`. At most
// 100 records.
PhoneBook bookFromUtf8(const std::vector<FieldTexts>& records);

// The record's texts as the book holds them once stored, so that a text
// an older program stored (a cut that ended in a blank) compares equal to
// the same text stored today.
FieldTexts asStored(const FieldTexts& record);

// Whether the record's name is more than blanks once in the code page;
// only such records take a slot.
bool hasName(const Record& record);

// Fills a book from what a reader finds, each text stored as the open
// command stores it: trimmed and cut to its field. A number too long for
// its field drops its separators, then its extension, before it is cut
// (see dialable.h). Each other number takes the first empty of Mobile and
// Tel. It warns of each character the code page lacks, each extension
// dropped and text cut, each other number placed or dropped, each record
// with no name, which is left out, and at
// the end each name that several contacts share. Past the 100th named
// contact, contacts are only counted and what is said of them is left out.
class BookFiller : public ReadSink {
 public:
  explicit BookFiller(PhoneBook& book) : book_(book) { book_ = PhoneBook{}; }

  void take(Record record) override;
  void warn(Warning warning) override;
  int found() const { return found_; }  // named contacts, kept or not

  // The warnings, in line order.
  std::vector<Warning> finish();

 private:
  PhoneBook& book_;
  std::vector<Warning> warnings_;
  std::vector<int> lines_;  // of the record in each slot
  int ordinal_ = 0;
  int found_ = 0;
};

}  // namespace mirvane
