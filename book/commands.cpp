/*
 * Implements the add/modify and delete commands on a PhoneBook. Records are matched by the trimmed
 * typed name, and the ask and refresh callbacks are called once for each affected record.
 */
#include "book/commands.h"

namespace mirvane {

void storeEdits(PhoneBook& book, int slot, const ContactTexts& texts) {
  for (Field field : kFields)
    storeField(book, slot, field, texts[static_cast<std::size_t>(field)]);
}

AddResult addOrModify(PhoneBook& book, const ContactTexts& texts,
                      const Ask& askModify, const Refresh& refresh) {
  std::string_view name = trimmed(texts[0]);
  if (name.empty()) return AddResult::NameMissing;

  // A selected row at or past the first empty slot means "add", even when
  // the name is taken.
  bool matched = false;
  if (book.SelectedNo < book.NextNo) {
    // Scans all slots; empty ones hold a zero-length name, which never equals the non-empty
    // trimmed name. A No at any match returns Declined at once.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      if (!nameMatches(book, slot, name)) continue;
      if (!askModify()) return AddResult::Declined;
      storeEdits(book, slot, texts);
      refresh();
      matched = true;
    }
  }
  if (matched) return AddResult::Modified;
  if (book.full()) return AddResult::BookFull;

  storeEdits(book, book.NextNo, texts);
  ++book.NextNo;
  refresh();
  return AddResult::Appended;
}

DeleteResult deleteByName(PhoneBook& book, const std::string& typedName,
                          const Ask& askDelete, const Refresh& refresh) {
  std::string_view name = trimmed(typedName);
  if (name.empty()) return DeleteResult::NameMissing;

  // The bound is read anew on each pass because removeRecord lowers NextNo; with records 1 to 3
  // all named Ann and Yes each time, slot 1 is removed three times.
  for (int n = 1; n <= book.NextNo - 1;) {
    if (nameMatches(book, n, name) && askDelete()) {
      removeRecord(book, n);
      refresh();  // n now holds the record that followed
    } else {
      ++n;
    }
  }
  return DeleteResult::Scanned;
}

}  // namespace mirvane
