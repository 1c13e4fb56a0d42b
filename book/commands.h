// The scans behind the add/modify and delete buttons. They ask the user
// and show each change through the two callbacks, so the window supplies
// message boxes and the grid refresh while tests supply answers.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "book/table.h"

namespace mirvane {

// The six edit fields' texts in field order, as code page bytes.
using ContactTexts = std::array<std::string, kFieldCount>;

using Ask = std::function<bool()>;       // true for Yes
using Refresh = std::function<void()>;   // the table changed

enum class AddResult { NameMissing, Appended, Modified, Declined, BookFull };
enum class DeleteResult { NameMissing, Scanned };

// Writes all six texts into one slot, empty ones included.
void storeEdits(PhoneBook& book, int slot, const ContactTexts& texts);

// Modifies every record of the typed name, asking for each, or appends.
AddResult addOrModify(PhoneBook& book, const ContactTexts& texts,
                      const Ask& askModify, const Refresh& refresh);

// Removes the records of the typed name, asking for each.
DeleteResult deleteByName(PhoneBook& book, const std::string& typedName,
                          const Ask& askDelete, const Refresh& refresh);

}  // namespace mirvane
