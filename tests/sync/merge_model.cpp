/*
 * Works out what a run of the merge should leave for each contact. Where both sides hold a
 * contact, each field gets a three-way merge against the last settled values. Where one side holds
 * it, the contact is either a deletion to carry over or a contact to restore. The deletion guard
 * holds back all of these when too many would go.
 */
#include "tests/sync/merge_model.h"

#include <algorithm>

namespace mirvane::sync::test {
namespace {

// These fields can still tie a renamed record to its contact, and an empty value never matches.
constexpr Field kIdentifying[] = {Field::Mobile, Field::Tel, Field::E_mail};
const FieldTexts kEmpty{};

struct Merged {
  FieldTexts values;
  std::vector<Field> conflicts;
};

// Starts from the book's values, so a field in conflict keeps the book's text. With base "111",
// book "333" and server "444", both sides changed, so Keep::Neither lists a conflict and
// Keep::Book takes "333". Without a state the base is all empty, so a field only one side fills is
// copied.
Merged mergeValues(const FieldTexts& base, const FieldTexts& book, const FieldTexts& server,
                   Keep keep) {
  Merged m{book, {}};
  for (Field f : kFields) {
    if (book[f] == server[f]) continue;
    bool bookChanged = book[f] != base[f], serverChanged = server[f] != base[f];
    if (bookChanged && (!serverChanged || keep == Keep::Book))
      m.values[f] = book[f];
    else if (serverChanged && (!bookChanged || keep == Keep::Server))
      m.values[f] = server[f];
    else
      m.conflicts.push_back(f);
  }
  return m;
}

}  // namespace

std::vector<std::string> Contact::names() const {
  std::vector<std::string> out;
  for (const Values* v : {&base, &book, &server})
    if (*v && std::find(out.begin(), out.end(), (**v)[Field::Name]) == out.end())
      out.push_back((**v)[Field::Name]);
  std::sort(out.begin(), out.end());
  return out;
}

std::string Contact::label() const {
  std::string text;
  for (const std::string& name : names()) text += (text.empty() ? "" : "/") + name;
  return text;
}

std::string show(const Values& values) {
  if (!values) return "nothing";
  std::string text;
  for (const std::string& field : *values) text += (text.empty() ? "(" : ", ") + quotedText(field);
  return text + ")";
}

std::string Plan::describe() const {
  std::string text = held.empty() ? "expects 0" : "expects 4";
  if (conflicts) text += ", conflicts";
  if (guard) text += ", the deletion guard";
  return text;
}

// With 5 in step, 3 deletes are too many, since 6 > 5. With 4 in step, 3 are not, because only all
// 4 would be.
bool tooMany(std::size_t deletes, std::size_t total) {
  return deletes > 0 && (deletes == total || (total > 4 && 2 * deletes > total));
}

bool matchable(const Values& base, const FieldTexts& book) {
  return !base || book[Field::Name] == (*base)[Field::Name] ||
         std::any_of(std::begin(kIdentifying), std::end(kIdentifying),
                     [&](Field f) { return !book[f].empty() && book[f] == (*base)[f]; });
}

Plan plan(const std::vector<Contact>& contacts, Keep keep, bool force, bool stateless) {
  Plan p;
  std::vector<int> deletes, restores;
  for (const Contact& c : contacts) {
    Values base = stateless ? std::nullopt : c.base;
    if (c.book && c.server) {
      Merged m = mergeValues(base.value_or(kEmpty), *c.book, *c.server, keep);
      p.result[c.id] = m.values;
      if (!m.conflicts.empty()) {
        p.held[c.id] = m.conflicts;
        p.conflicts = true;
      }
    } else if (c.book || c.server) {
      const Values& present = c.book ? c.book : c.server;
      p.result[c.id] = present;
      // Without a base, a contact on one side is new there: it is copied, never deleted, and not
      // counted as in step.
      if (!base) continue;
      // The side still holding the contact left it as settled, so the other side deleted it and
      // the run deletes it here too. A copy changed since then is restored instead.
      if (present == base) {
        ++(c.book ? p.bookDeletes : p.serverDeletes);
        deletes.push_back(c.id);
        p.result[c.id] = std::nullopt;
      } else {
        restores.push_back(c.id);
      }
    } else {
      p.result[c.id] = std::nullopt;
    }
    if (base) ++p.inStep;
  }
  p.guard = !force && (tooMany(p.bookDeletes, p.inStep) || tooMany(p.serverDeletes, p.inStep));
  if (p.guard)
    for (const auto* list : {&deletes, &restores})
      for (int id : *list) p.held[id] = {};
  return p;
}

}  // namespace mirvane::sync::test
