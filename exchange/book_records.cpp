#include "exchange/book_records.h"

#include <algorithm>
#include <map>

#include "book/code_page.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

// The fields that a number of no type of its own may take, in turn.
constexpr std::array<Field, 2> kOtherNumberFields = {Field::Mobile, Field::Tel};

bool isNumber(Field field) {
  return field == Field::Mobile || field == Field::Tel || field == Field::Fax;
}

// What people write between the digits of a number, as Windows-1251 bytes:
// blanks (the no-break space too), brackets, dashes (en and em too), dots.
bool isSeparator(char c) {
  constexpr std::string_view kSeparators = "()[]-.\xA0\x96\x97";
  return static_cast<unsigned char>(c) <= 32 || kSeparators.find(c) != std::string_view::npos;
}

// A number that does not fit its field loses its separators, which no
// one dials, before it would be cut into another number.
std::string dialable(std::string_view number, Field field) {
  std::string_view text = trimmed(number);
  if (text.size() <= capacity(field)) return std::string(text);
  std::string compact;
  std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
               [](char c) { return !isSeparator(c); });
  return compact;
}

// The slot being filled, and the contact's name for messages.
struct Target {
  PhoneBook& book;
  int slot;
  std::string who;
  std::vector<Warning>& warnings;

  void warn(int line, const std::string& text) { warnings.push_back({line, who + ": " + text}); }
  void warn(int line, Field field, const std::string& text) {
    warn(line, std::string(columnOf(field)) + ": " + text);
  }
};

// Stores a UTF-8 text by the open command's rules, numbers made dialable
// first, and says what was lost on the way.
void storeText(Target& t, int line, Field field, std::string_view text) {
  int lost = 0;
  std::string bytes = utf8ToCodePage(text, &lost);
  if (lost > 0)
    t.warn(line, field, std::to_string(lost) + " character(s) not in Windows-1251 became \"?\"");
  if (isNumber(field)) bytes = dialable(bytes, field);
  storeField(t.book, t.slot, field, bytes);
  if (trimmed(bytes).size() <= capacity(field)) return;
  std::string cut = "cut to " + std::to_string(capacity(field)) + " characters: " +
                    quotedText(codePageToUtf8(fieldText(t.book, t.slot, field)));
  // The contact's label already names a name; a number is named here.
  t.warn(line, field, isNumber(field) ? quotedText(trimmed(text)) + " " + cut : cut);
}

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
  Target t{book, book.NextNo, contactLabel(record.fields[0], ordinal), warnings};
  for (Field field : kFields)
    storeText(t, record.line, field, record.fields[static_cast<std::size_t>(field)]);
  for (const OtherNumber& number : record.otherNumbers) placeOtherNumber(t, number);
}

// The window's modify and delete find a contact by its stored name, so
// contacts that share one are named once, at the first that repeats it.
void warnOfSharedNames(const PhoneBook& book, const std::vector<int>& lines,
                       std::vector<Warning>& warnings) {
  std::map<std::string_view, std::vector<int>> slotsByName;
  for (int slot = 1; slot < book.NextNo; ++slot)
    slotsByName[fieldText(book, slot, Field::Name)].push_back(slot);
  for (const auto& [name, slots] : slotsByName) {
    if (slots.size() < 2) continue;
    warnings.push_back({lines[static_cast<std::size_t>(slots[1] - 1)],
                        std::to_string(slots.size()) + " contacts are named " +
                            quotedText(codePageToUtf8(name)) +
                            "; the window's modify and delete act on each of them"});
  }
}

}  // namespace

TooManyContacts::TooManyContacts(int found)
    : FormatError(0, "holds " + std::to_string(found) + " contacts; a phone book holds " +
                         std::to_string(kSlotCount)),
      found_(found) {}

FieldTexts recordTexts(const PhoneBook& book, int slot) {
  FieldTexts texts;
  for (Field field : kFields)
    texts[static_cast<std::size_t>(field)] = codePageToUtf8(fieldText(book, slot, field));
  return texts;
}

bool hasName(const Record& record) { return !trimmed(utf8ToCodePage(record.fields[0])).empty(); }

std::vector<Warning> fillBook(const std::vector<Record>& records, bool firstHundred,
                              PhoneBook& book) {
  const auto named = std::count_if(records.begin(), records.end(), hasName);
  if (named > kSlotCount && !firstHundred) throw TooManyContacts(static_cast<int>(named));

  std::vector<Warning> warnings;
  std::vector<int> lines;  // of the record in each slot
  book = PhoneBook{};
  for (std::size_t i = 0; i < records.size() && !book.full(); ++i) {
    const int ordinal = static_cast<int>(i) + 1;
    if (!hasName(records[i])) {
      warnings.push_back({records[i].line, contactLabel("", ordinal) + " has no name; left out"});
      continue;
    }
    storeRecord(records[i], ordinal, book, warnings);
    lines.push_back(records[i].line);
    ++book.NextNo;
  }
  warnOfSharedNames(book, lines, warnings);
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return warnings;
}

}  // namespace mirvane
