/*
 * Moves contacts between UTF-8 records and the book's code-page slots. BookFiller takes each
 * record a reader finds, leaves out those without a name, and stores the named ones up to capacity
 * through storeRecord and storeText, which convert, fit and cut each field and warn of each loss;
 * it also keeps the line of each slot. finish then adds the warnings for shared names and sorts
 * all warnings by line. recordsOf and bookFromUtf8 go between book and texts without warnings.
 */
#include "exchange/book_records.h"

#include <algorithm>
#include <map>

#include "book/code_page.h"
#include "exchange/dialable.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

// The fields that a number of no type of its own may take, in turn.
constexpr std::array<Field, 2> kOtherNumberFields = {Field::Mobile, Field::Tel};

// The slot being filled, and the contact's name for messages.
struct Target {
  PhoneBook& book;
  int slot;
  std::string who;
  std::vector<Warning>& warnings;

  // Each warning starts with who, the label made by contactLabel, so messages name their contact.
  void warn(int line, const std::string& text) { warnings.push_back({line, who + ": " + text}); }
  void warn(int line, Field field, const std::string& text) {
    warn(line, std::string(columnOf(field)) + ": " + text);
  }
};

// The first pair is found by address, so it alone goes without a leading comma, even when a later
// pair holds the same letter.
std::string basedText(const std::vector<std::pair<std::string, std::string>>& based) {
  std::string text = "letters not in Windows-1251 stored as their base letters: ";
  for (const auto& [letter, base] : based)
    text += (&letter == &based.front().first ? "" : ", ") + quotedText(letter) + " as " +
            quotedText(base);
  return text;
}

// Stores a UTF-8 text by the open command's rules, numbers made dialable
// first, and says what was lost on the way.
void storeText(Target& t, int line, Field field, std::string_view text) {
  CodePageLoss loss;
  // The code-page bytes come first, so the checks below measure what is stored rather than the
  // UTF-8 text.
  std::string bytes = utf8ToCodePage(text, &loss);
  if (!loss.based.empty()) t.warn(line, field, basedText(loss.based));
  if (loss.lost > 0)
    t.warn(line, field,
           std::to_string(loss.lost) + " character(s) not in Windows-1251 became \"?\"");
  // Only numbers pass through dialable, which may drop separators and an extension to fit; a
  // dropped extension is reported with the text as typed.
  if (isNumber(field)) {
    Dialable fitted = dialable(bytes, field);
    if (!fitted.extension.empty())
      t.warn(line, field,
             quotedText(trimmed(text)) + " stored as " + quotedText(codePageToUtf8(fitted.number)) +
                 ", without its extension");
    bytes = std::move(fitted.number);
  }
  storeField(t.book, t.slot, field, bytes);
  // The trimmed bytes are measured against the field's capacity; the warning quotes the text that
  // storeField kept.
  if (trimmed(bytes).size() <= capacity(field)) return;
  std::string cut = "cut to " + std::to_string(capacity(field)) +
                    " characters: " + quotedText(codePageToUtf8(fieldText(t.book, t.slot, field)));
  // The contact's label already names a name; a number is named here.
  t.warn(line, field, isNumber(field) ? quotedText(trimmed(text)) + " " + cut : cut);
}

// Blank numbers are skipped without a word; any other goes to the first empty field of Mobile then
// Tel, and is dropped with a warning when both hold text.
void placeOtherNumber(Target& t, const OtherNumber& number) {
  if (trimmed(number.text).empty()) return;
  std::string shown = "number " + quotedText(trimmed(number.text));
  if (!number.label.empty()) shown += " (" + oneLine(number.label) + ")";
  for (Field field : kOtherNumberFields) {
    if (!fieldText(t.book, t.slot, field).empty()) continue;
    t.warn(number.line, shown + " stored as " + std::string(columnOf(field)));
    storeText(t, number.line, field, number.text);
    return;
  }
  t.warn(number.line, shown + " dropped: Mobile and Tel are taken");
}

void storeRecord(const Record& record, int ordinal, PhoneBook& book,
                 std::vector<Warning>& warnings) {
  // The record's own fields are stored first, so an other number lands only in a Mobile or Tel
  // that the record left empty.
  Target t{book, book.NextNo, contactLabel(record.fields[0], ordinal), warnings};
  for (Field field : kFields)
    storeText(t, record.line, field, record.fields[static_cast<std::size_t>(field)]);
  for (const OtherNumber& number : record.otherNumbers) placeOtherNumber(t, number);
}

}  // namespace

// Gives each non-blank other number the first of Mobile and Tel whose text is still empty in a
// copy of the texts, and records its line there; once both are taken, later numbers change
// nothing.
ByField<int> placedFrom(const Record& record) {
  ByField<int> from = record.from;
  FieldTexts texts = record.fields;
  for (const OtherNumber& number : record.otherNumbers) {
    if (trimmed(number.text).empty()) continue;
    auto free = std::find_if(kOtherNumberFields.begin(), kOtherNumberFields.end(),
                             [&](Field field) { return texts[field].empty(); });
    if (free == kOtherNumberFields.end()) break;
    texts[*free] = number.text;
    from[*free] = number.line;
  }
  return from;
}

FieldTexts recordTexts(const PhoneBook& book, int slot) {
  FieldTexts texts;
  for (Field field : kFields)
    texts[static_cast<std::size_t>(field)] = codePageToUtf8(fieldText(book, slot, field));
  return texts;
}

std::vector<FieldTexts> recordsOf(const PhoneBook& book) {
  std::vector<FieldTexts> records;
  // Slots run from 1 to NextNo - 1.
  for (int slot = 1; slot < book.NextNo; ++slot) records.push_back(recordTexts(book, slot));
  return records;
}

PhoneBook bookFromUtf8(const std::vector<FieldTexts>& records) {
  PhoneBook book;
  for (const FieldTexts& record : records) {
    for (Field field : kFields)
      storeField(book, book.NextNo, field, utf8ToCodePage(record[static_cast<std::size_t>(field)]));
    // Each record takes the slot at NextNo, which then moves past it, so asStored finds its one
    // record in slot 1.
    ++book.NextNo;
  }
  return book;
}

FieldTexts asStored(const FieldTexts& record) { return recordTexts(bookFromUtf8({record}), 1); }

// The name is judged as code-page bytes, trimmed, as it would be stored.
bool hasName(const Record& record) { return !trimmed(utf8ToCodePage(record.fields[0])).empty(); }

void BookFiller::take(Record record) {
  // ordinal_ counts every record, named or not, so labels follow the order of the input.
  ++ordinal_;
  if (!hasName(record)) {
    // Once the book is full, nameless records go unreported, like every other warning.
    if (!book_.full())
      warnings_.push_back({record.line, contactLabel("", ordinal_) +
                                            " has no name, organization, nickname, e-mail or "
                                            "number; left out"});
    return;
  }
  // found_ keeps counting past capacity: the 101st named record is counted but not stored.
  if (++found_ > kSlotCount) return;
  storeRecord(record, ordinal_, book_, warnings_);
  // lines_[slot - 1] holds the line of the record in that slot, for finish.
  lines_.push_back(record.line);
  ++book_.NextNo;
}

void BookFiller::warn(Warning warning) {
  if (!book_.full()) warnings_.push_back(std::move(warning));
}

// The window's modify and delete find a contact by its stored name, so
// contacts that share one are named once, at the first that repeats it.
std::vector<Warning> BookFiller::finish() {
  // Slots are grouped by their stored name; each group of two or more gives one warning.
  std::map<std::string_view, std::vector<int>> slotsByName;
  for (int slot = 1; slot < book_.NextNo; ++slot)
    slotsByName[fieldText(book_, slot, Field::Name)].push_back(slot);
  for (const auto& [name, slots] : slotsByName) {
    if (slots.size() < 2) continue;
    // slots[1] is the second slot with the name: names in slots 2, 5 and 9 give one warning, at
    // the line of slot 5, saying 3 contacts.
    warnings_.push_back({lines_[static_cast<std::size_t>(slots[1] - 1)],
                         std::to_string(slots.size()) + " contacts are named " +
                             quotedText(codePageToUtf8(name)) +
                             "; the window's modify and delete act on each of them"});
  }
  // A stable sort keeps warnings of the same line in the order they were made.
  std::stable_sort(warnings_.begin(), warnings_.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return std::move(warnings_);
}

}  // namespace mirvane
