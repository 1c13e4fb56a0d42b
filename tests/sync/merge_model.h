// What a run should make of the contacts, as tests/sync/contact_model.py
// says it for the model test against real servers: a three-way merge per
// field against the last settled values, written from the manual page, not
// from the merge.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exchange/record.h"

namespace mirvane::sync::test {

using Values = std::optional<FieldTexts>;  // nothing where that side lacks the contact

struct Contact {
  int id = 0;
  Values base;  // as last settled
  Values book;
  Values server;

  std::vector<std::string> names() const;
  bool clean() const { return base && base == book && book == server; }
  std::string label() const;
};

// "("Anna", "+7 900 00001", "", ...)" for a message.
std::string show(const Values& values);

enum class Keep { Neither, Book, Server };  // which side a conflict settles for

struct Plan {
  std::map<int, Values> result;            // by contact id; nothing: gone from both sides
  std::map<int, std::vector<Field>> held;  // conflicts, or none for a held deletion
  std::size_t bookDeletes = 0, serverDeletes = 0, inStep = 0;
  bool conflicts = false;
  bool guard = false;

  std::string describe() const;
};

// All of a side, or more than half of more than four.
bool tooMany(std::size_t deletes, std::size_t total);

// Whether the book's record is still known as this contact: by its name, or
// after a rename by a number or e-mail kept from the last sync.
bool matchable(const Values& base, const FieldTexts& book);

// Without a state contacts are matched by name, a field one side lacks is
// copied, and nothing is deleted.
Plan plan(const std::vector<Contact>& contacts, Keep keep, bool force, bool stateless);

}  // namespace mirvane::sync::test
