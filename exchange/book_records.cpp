#include "exchange/book_records.h"

#include "book/code_page.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

struct Converted {
  const Record* record;
  int ordinal;
  std::array<std::string, kFieldCount> bytes;
  std::array<int, kFieldCount> lost{};
};

Converted convert(const Record& record, int ordinal) {
  Converted c{&record, ordinal, {}, {}};
  for (Field field : kFields) {
    auto i = static_cast<std::size_t>(field);
    c.bytes[i] = utf8ToCodePage(record.fields[i], &c.lost[i]);
  }
  return c;
}

void storeRecord(const Converted& c, int slot, PhoneBook& book, std::vector<Warning>& warnings) {
  const std::string who = contactLabel(c.record->fields[0], c.ordinal);
  for (Field field : kFields) {
    auto i = static_cast<std::size_t>(field);
    const std::string prefix = who + ": " + std::string(columnOf(field)) + ": ";
    if (c.lost[i] > 0)
      warnings.push_back({c.record->line, prefix + std::to_string(c.lost[i]) +
                                              " character(s) not in Windows-1251 became \"?\""});
    storeField(book, slot, field, c.bytes[i]);
    if (trimmed(c.bytes[i]).size() > capacity(field))
      warnings.push_back(
          {c.record->line, prefix + "cut to " + std::to_string(capacity(field)) + " characters: " +
                               quotedText(codePageToUtf8(fieldText(book, slot, field)))});
  }
}

}  // namespace

FieldTexts recordTexts(const PhoneBook& book, int slot) {
  FieldTexts texts;
  for (Field field : kFields)
    texts[static_cast<std::size_t>(field)] = codePageToUtf8(fieldText(book, slot, field));
  return texts;
}

std::vector<Warning> fillBook(const std::vector<Record>& records, bool firstHundred,
                              PhoneBook& book) {
  std::vector<Warning> warnings;
  std::vector<Converted> named;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Converted c = convert(records[i], static_cast<int>(i) + 1);
    if (trimmed(c.bytes[0]).empty())
      warnings.push_back({records[i].line, contactLabel("", c.ordinal) + " has no name; left out"});
    else
      named.push_back(std::move(c));
  }
  if (named.size() > kSlotCount && !firstHundred)
    throw FormatError(0, "holds " + std::to_string(named.size()) +
                             " contacts; a phone book holds " + std::to_string(kSlotCount));

  book = PhoneBook{};
  for (const Converted& c : named) {
    if (book.full()) break;
    storeRecord(c, book.NextNo, book, warnings);
    ++book.NextNo;
  }
  return warnings;
}

}  // namespace mirvane
