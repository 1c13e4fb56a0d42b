// Which book record and which server card are one contact, before anything
// is merged: through the state where it knows the contact, else by name and
// then by the numbers and e-mail, never by a guess between look-alikes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sync/merge.h"

namespace mirvane::sync {

// One contact as this run found it: its state, its book record, its card.
struct Pair {
  const Entry* entry = nullptr;
  std::optional<std::size_t> record;
  const ServerCard* card = nullptr;
};

struct Pairing {
  std::vector<Pair> pairs;
  std::vector<const ServerCard*> unpaired;  // cards of no contact in the book
  std::vector<std::string> warnings;        // look-alikes left apart
};

// A contact whose card went is paired with a card at an href the state does
// not know that has its UID, its fields, or its name and one of its numbers
// or e-mail: a phone that restored a backup made it again. Records and cards of one
// name that the state does not tie are paired where their fields are the
// same, else where one number or e-mail tells them apart, else where the
// name is one contact's on each side.
Pairing pairUp(const MergeInput& in);

// The book's record of each contact that the state keeps in the book, by
// its fields, then its name, then a number or e-mail it kept.
struct BookMatches {
  std::vector<const Entry*> entries;  // those of contacts in the book
  std::vector<std::optional<std::size_t>> recordOf;  // one for each of `entries`
};

BookMatches matchBook(const MergeInput& in);

}  // namespace mirvane::sync
