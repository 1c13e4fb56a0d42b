/*
 * Reads both sides of a world by contact name and checks them against a plan. A held contact must
 * still be on each side that had it, with its conflicting fields untouched. A settled contact must
 * match the expected values exactly on both sides. Any other name a side holds is reported.
 * settled then carries the model forward, taking held contacts as the sides now hold them.
 */
#include "tests/sync/merge_model_check.h"

#include <set>

#include "exchange/card_reading.h"
#include "sync/field_label.h"

namespace mirvane::sync::test {
namespace {

template <typename Key>
void noteDoubles(const std::map<Key, int>& counts, const std::string& what,
                 std::vector<std::string>& out) {
  for (const auto& [key, n] : counts)
    if (n > 1) out.push_back(what + " " + key + " " + std::to_string(n) + " times");
}

// A held contact is deleted from neither side, and a field in conflict
// changes on neither.
void heldBack(const Contact& c, const std::vector<Field>& conflicts, const Sides& sides,
              std::vector<std::string>& out) {
  // Each side is looked up under the name it held before the run. A held deletion has no conflict
  // fields, so only its presence is checked.
  for (auto [side, values] : {std::pair{"book", &c.book}, {"server", &c.server}}) {
    if (!*values) continue;
    const std::string& name = (**values)[Field::Name];
    Values now = side == std::string("book") ? sides.book(name) : sides.server(name);
    if (!now) {
      out.push_back(c.label() + " is gone from the " + side + " though the run held it back");
      continue;
    }
    for (Field f : conflicts)
      if ((*now)[f] != (**values)[f])
        out.push_back(c.label() + ": the " + side + "'s " + std::string(fieldLabel(f)) +
                      " changed though it is in conflict");
  }
}

void inStep(const Contact& c, const FieldTexts& expected, const Sides& sides,
            std::vector<std::string>& out) {
  const std::string& name = expected[Field::Name];
  // A side that lacks the contact yields nothing, which differs from any expected values and so is
  // reported.
  for (auto [side, now] : {std::pair{"book", sides.book(name)}, {"server", sides.server(name)}})
    if (now != expected)
      out.push_back(c.label() + ": the " + side + " holds " + show(now) + ", the model expects " +
                    show(expected));
}

// A held contact as the side now holds it, under any of its names.
Values found(const std::vector<std::string>& names, const Sides& sides,
             Values (Sides::*side)(const std::string&) const) {
  for (const std::string& name : names)
    if (Values values = (sides.*side)(name)) return values;
  return std::nullopt;
}

}  // namespace

Sides::Sides(const World& world) {
  std::map<std::string, int> bookNames, serverNames, uids;
  // A second record of one name replaces the first in the map, but it is counted, so it still
  // shows in doubled.
  for (const FieldTexts& record : world.book) {
    books[record[Field::Name]] = record;
    ++bookNames[record[Field::Name]];
  }
  for (const auto& [href, card] : world.server) {
    // UIDs are counted for every card, even one the reader cannot turn into fields. Such a card is
    // left out of the names.
    ++uids[cardUid(card.text)];
    std::optional<FieldTexts> fields = cardFields(card.text);
    if (!fields) continue;
    servers[(*fields)[Field::Name]] = *fields;
    ++serverNames[(*fields)[Field::Name]];
  }
  noteDoubles(bookNames, "the book holds", doubled);
  noteDoubles(serverNames, "the server holds", doubled);
  noteDoubles(uids, "the server holds UID", doubled);
}

Values Sides::book(const std::string& name) const {
  auto at = books.find(name);
  return at == books.end() ? Values{} : Values{at->second};
}

Values Sides::server(const std::string& name) const {
  auto at = servers.find(name);
  return at == servers.end() ? Values{} : Values{at->second};
}

std::vector<std::string> problems(const std::vector<Contact>& contacts, const Plan& plan,
                                  const Sides& sides) {
  std::vector<std::string> out = sides.doubled;
  std::set<std::string> expected, gone;
  for (const Contact& c : contacts) {
    if (auto held = plan.held.find(c.id); held != plan.held.end()) {
      heldBack(c, held->second, sides, out);
      // Every name a held contact has had is expected, so what the run left under any of them is
      // not reported as stray.
      for (const std::string& name : c.names()) expected.insert(name);
    } else if (const Values& result = plan.result.at(c.id)) {
      inStep(c, *result, sides, out);
      expected.insert((*result)[Field::Name]);
    } else {
      for (const std::string& name : c.names()) gone.insert(name);
    }
  }
  // A name no contact expects is reported. If a contact that should be gone carried that name, the
  // text says it should be deleted.
  auto unexpected = [&](const char* side, const auto& found) {
    for (const auto& [name, values] : found)
      if (!expected.count(name))
        out.push_back(std::string("the ") + side + " holds " + name + ", which " +
                      (gone.count(name) ? "should be deleted" : "should not be there"));
  };
  unexpected("book", sides.books);
  unexpected("server", sides.servers);
  return out;
}

std::vector<Contact> settled(const std::vector<Contact>& contacts, const Plan& plan,
                             const Sides& sides) {
  std::vector<Contact> kept;
  for (Contact c : contacts) {
    // A held contact keeps its old base and takes each side as found under any of its names, or
    // nothing where the side lacks it. A contact gone from both sides is dropped.
    if (plan.held.count(c.id)) {
      std::vector<std::string> names = c.names();
      c.book = found(names, sides, &Sides::book);
      c.server = found(names, sides, &Sides::server);
      kept.push_back(c);
    } else if (const Values& result = plan.result.at(c.id)) {
      c.base = c.book = c.server = result;
      kept.push_back(c);
    }
  }
  return kept;
}

}  // namespace mirvane::sync::test
