// What a save writes when another program (a sync, another Mirvane) saved
// the book file since the window read or wrote it: both versions merged
// field by field against what the file held then, as the sync merges, with
// the window's value where both changed one field.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "book/table.h"

namespace mirvane {

struct SaveMerge {
  std::optional<PhoneBook> book;         // nothing when the contacts do not fit
  std::size_t contacts = 0;              // how many the merge holds
  std::vector<std::string> bothChanged;  // UTF-8 names, where the window's value won
};

// By name, so that no two can change places unseen.
struct SaveBooks {
  const PhoneBook& base;    // the file as the window last opened or saved it
  const PhoneBook& ours;    // the window's book
  const PhoneBook& theirs;  // the file as the other program left it
};

SaveMerge mergeOnSave(const SaveBooks& books);

// "Success save", and the contacts whose fields both changed.
QString savedText(const SaveMerge& merge);

// Why a merge that does not fit was not saved.
QString overflowText(const SaveMerge& merge);

}  // namespace mirvane
