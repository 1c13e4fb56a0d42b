/*
 * Drives a model-based test of the merge. History plays a list of Steps: each step names an act,
 * and the act's method either declines (no edit) or returns an Edit that holds a log line and a
 * closure that changes `world_` (book, server cards, state) and the model `contacts_` together.
 * `take` logs each edit before it applies it, and `play` always ends with a settling run. Every
 * checked run compares the merge's result with the `plan` the model expects and with `problems`,
 * then rebuilds the model from `settled`. A mismatch throws ModelFault, which `play` turns into a
 * report listing the numbered history; `counter_`, `held_`, `keep_` and the flags `withoutState_`,
 * `restored_` and `newUids_` are shared between steps and cleared by each checked run.
 */
#include "tests/sync/merge_history.h"

#include <algorithm>
#include <array>
#include <map>

#include "exchange/book_records.h"
#include "exchange/card_patch.h"
#include "exchange/card_reading.h"
#include "sync/field_label.h"
#include "tests/sync/merge_model_check.h"
#include "tests/sync/phone_card.h"

namespace mirvane::sync::test {
namespace {

// Given names for fresh contacts; `fresh` adds the counter, so no two names are ever equal and
// `recordAt` and `hrefOf` can find a contact by name.
constexpr std::array<const char*, 20> kFirstNames = {
    "Анна", "Борис", "Вера", "Глеб", "Дина", "Егор", "Жанна", "Зоя", "Иван",  "Ким",
    "Лев",  "Мила",  "Нина", "Олег", "Пётр", "Роза", "Семён", "Тая", "Фёдор", "Юлия"};
// Cap on the model's contacts; bookAdd and phoneAdd decline once it is reached.
constexpr std::size_t kMostContacts = 20;
// Fields a new contact may fill, one bit of `choice` each, in this order; book-side changes pick
// among them.
constexpr std::array<Field, 5> kBookFields = {Field::Mobile, Field::Tel, Field::E_mail, Field::QQ,
                                              Field::Fax};
// Fields the phone edits (no QQ). `linkKept` and `conflict` use only the first three: Mobile, Tel
// and E_mail.
constexpr std::array<Field, 4> kPhoneFields = {Field::Mobile, Field::Tel, Field::E_mail,
                                               Field::Fax};
// Acts `step` still plays after `cutState`, until a checked run clears `withoutState_`.
const std::set<Act> kWithoutState = {Act::Settle,      Act::BookAdd,   Act::BookChange,
                                     Act::BookDelete,  Act::PhoneAdd,  Act::PhoneChange,
                                     Act::PhoneDelete, Act::MassDelete};

// A card of no name, number or e-mail: no contact to the book.
std::string unreadable(const std::string& uid) {
  // Keeps the UID so that the card can be put back under the same identity after the run.
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nEND:VCARD\r\n";
}

// Thrown only by `fault`, and caught only in `play`.
class ModelFault : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Left-pads to five digits: 42 becomes "00042", while 123456 stays as it is.
std::string padded(int n) {
  std::string digits = std::to_string(n);
  return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// Maps the side the model keeps onto the merge's preference: Book to Ours, Server to Theirs, and
// anything else to None.
Prefer preferFor(Keep keep) {
  return keep == Keep::Book ? Prefer::Ours : keep == Keep::Server ? Prefer::Theirs : Prefer::None;
}

// Renders the options as command-line flags for the log line, each followed by a blank.
std::string optionsText(Keep keep, bool force) {
  std::string text = keep == Keep::Book     ? "--prefer book "
                     : keep == Keep::Server ? "--prefer server "
                                            : "";
  return text + (force ? "--force-delete " : "");
}

}  // namespace

// Prints the act as its number, then pick, field and choice, so a failing step can be written back
// into a test.
std::ostream& operator<<(std::ostream& os, const Step& step) {
  return os << "{" << static_cast<int>(step.act) << " " << step.pick << " " << step.field << " "
            << step.choice << "}";
}

// Returns nothing when every run matched the model. On a fault it returns the message followed by
// the numbered log of edits taken so far.
std::optional<std::string> History::play(const std::vector<Step>& steps) {
  try {
    for (const Step& s : steps)
      if (Maybe edit = step(s)) take(*edit);
    // Every history ends in a settling run, whose edit is always present.
    take(*settle(0));
  } catch (const ModelFault& error) {
    std::string text = error.what();
    text += "\nhistory:\n";
    for (std::size_t i = 0; i < log_.size(); ++i)
      text += std::to_string(i + 1) + ". " + log_[i] + "\n";
    return text;
  }
  return std::nullopt;
}

// Acts that cannot apply to the current model decline with nullopt, and `play` then skips them
// without logging.
History::Maybe History::step(const Step& s) {
  // After the state was cut, only edits that a match by name settles the
  // same way, until a run settles.
  if (withoutState_ && !kWithoutState.count(s.act)) return std::nullopt;
  switch (s.act) {
    case Act::Run:
      return run();
    case Act::Settle:
      return settle(s.choice);
    case Act::BookAdd:
      return bookAdd(s);
    case Act::BookChange:
      return bookChange(s);
    case Act::BookDelete:
      return bookDelete(s);
    case Act::BookRename:
      return bookRename(s);
    case Act::BookOldCut:
      return bookOldCut(s);
    case Act::PhoneAdd:
      return phoneAdd(s);
    case Act::PhoneChange:
      return phoneChange(s);
    case Act::PhoneDelete:
      return phoneDelete(s, false);
    case Act::Conflict:
      return conflict(s);
    case Act::MassDelete:
      return massDelete(s);
    case Act::PhoneRestore:
      return phoneRestore(s);
    case Act::CutRun:
      return cutRun(s);
    case Act::PhoneDuringRun:
      return phoneDuringRun(s);
    case Act::NotSentRun:
      return notSentRun(s);
    case Act::UnreadableRun:
      return unreadableRun(s);
    case Act::CutState:
      return cutState();
  }
  return std::nullopt;
}

// The text is logged before `apply`, so an edit that faults while applying still shows in the
// report.
void History::take(const Edit& edit) {
  log_.push_back(edit.text);
  edit.apply();
}

void History::fault(const std::string& text) { throw ModelFault(text); }

// Looks a contact up by id. Closures keep ids rather than pointers, because `contacts_` is
// appended to and `unchecked` erases from it.
Contact& History::contact(int id) {
  return *std::find_if(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return c.id == id; });
}

// Values

std::string History::fresh(Field field, unsigned choice) {
  // Each call advances the counter, so every value is new: with the counter at 41, `fresh(Mobile)`
  // gives "+7 900 00042".
  int n = ++counter_;
  switch (field) {
    case Field::Name:
      return std::string(kFirstNames[choice % kFirstNames.size()]) + " " + std::to_string(n);
    case Field::Mobile:
      return "+7 900 " + padded(n);
    case Field::Tel:
      return "8 495 " + padded(n);
    case Field::E_mail:
      return "mail" + std::to_string(n) + "@example.org";
    case Field::QQ:
      return std::to_string(100000 + n);
    case Field::Fax:
      return "8 812 " + padded(n);
  }
  return {};
}

// The name is always set, and bit i of `choice` adds `kBookFields[i]`: choice 5 (0b101) gives
// Mobile and E_mail. Each field takes its own counter value.
FieldTexts History::freshContact(unsigned choice) {
  FieldTexts values;
  values[Field::Name] = fresh(Field::Name, choice);
  for (std::size_t i = 0; i < kBookFields.size(); ++i)
    if (choice >> i & 1) values[kBookFields[i]] = fresh(kBookFields[i], choice);
  return values;
}

// Held contacts are never picked. `at` wraps around the candidates, so any number picks one of
// them when there are any.
Contact* History::pick(unsigned at, const std::function<bool(const Contact&)>& fits) {
  std::vector<Contact*> candidates;
  for (Contact& c : contacts_)
    if (!held_.count(c.id) && fits(c)) candidates.push_back(&c);
  return candidates.empty() ? nullptr : candidates[at % candidates.size()];
}

// `values` with one field changed; without a state only a field empty on
// both sides is filled.
std::optional<FieldTexts> History::changedValues(const FieldTexts& values, const Values& other,
                                                 unsigned field, unsigned choice, bool phone) {
  // `field` wraps around the side's field list, so phone edits never touch QQ.
  Field f =
      phone ? kPhoneFields[field % kPhoneFields.size()] : kBookFields[field % kBookFields.size()];
  FieldTexts changed = values;
  if (withoutState_) {
    // Without a state the merge pairs by name and fills gaps, so the only change taken is filling
    // a field that both sides have empty, and the other side must exist.
    if (!other || !values[f].empty() || !(*other)[f].empty()) return std::nullopt;
    changed[f] = fresh(f, choice);
  } else {
    // With a state, a filled field is cleared when choice % 10 is 0, 1 or 2; otherwise it gets a
    // new value.
    changed[f] = !values[f].empty() && choice % 10 < 3 ? "" : fresh(f, choice);
  }
  return changed;
}

// A renamed record is known by a number or e-mail of the last sync that
// the phone keeps too: where the merge takes the phone's change of it and
// the write of the rename fails, nothing would tie the record to its card.
bool History::linkKept(const Contact& c, const FieldTexts& book, const Values& server) const {
  // Nothing to tie when the contact was never synced or its name is unchanged. Otherwise one of
  // Mobile, Tel or E_mail must be filled, equal the base's, and, where the card exists, equal the
  // card's too.
  if (!c.base || book[Field::Name] == (*c.base)[Field::Name]) return true;
  return std::any_of(kPhoneFields.begin(), kPhoneFields.begin() + 3, [&](Field f) {
    return !book[f].empty() && book[f] == (*c.base)[f] && (!server || (*server)[f] == book[f]);
  });
}

// Whether a deletion is pending, which a concurrent one would join.
bool History::deleting() const {
  // Pending means a synced contact that exactly one side still holds.
  return std::any_of(contacts_.begin(), contacts_.end(), [](const Contact& c) {
    return c.base && c.book.has_value() != c.server.has_value();
  });
}

// Counts the contacts present on the side named by the member pointer, `book` or `server`.
std::size_t History::total(Values Contact::*side) const {
  return std::count_if(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return (c.*side).has_value(); });
}

// The window's edits

History::Maybe History::bookAdd(const Step& s) {
  // The new contact's id is the counter's value at apply time, the last value `freshContact` drew.
  if (contacts_.size() >= kMostContacts) return std::nullopt;
  FieldTexts values = freshContact(s.choice);
  return Edit{"book: add " + show(values), [this, values] {
                world_.book.push_back(values);
                contacts_.push_back({.id = counter_, .book = values});
              }};
}

History::Maybe History::bookChange(const Step& s) {
  Contact* c = pick(s.pick, [](const Contact& c) { return c.book.has_value(); });
  if (!c) return std::nullopt;
  // The other side's values decide what may change when there is no state.
  return bookRewrite(c, changedValues(*c->book, c->server, s.field, s.choice, false), "change");
}

History::Maybe History::bookDelete(const Step& s) {
  Contact* c = pick(s.pick, [](const Contact& c) { return c.book.has_value(); });
  if (!c) return std::nullopt;
  // The id is captured, not the pointer, for the reason given at `contact`.
  int id = c->id;
  return Edit{"book: delete " + (*c->book)[Field::Name], [this, id] { bookChanged(id, {}); }};
}

History::Maybe History::bookRename(const Step& s) {
  // Only a contact that has been synced (has a base) can be renamed.
  Contact* c = pick(s.pick, [](const Contact& c) { return c.book && c.base; });
  if (!c) return std::nullopt;
  FieldTexts values = *c->book;
  values[Field::Name] = fresh(Field::Name, s.choice);
  return bookRewrite(c, values, "rename");
}

History::Maybe History::bookRewrite(Contact* c, const std::optional<FieldTexts>& values,
                                    const char* kind) {
  // The edit is dropped when no change was drawn, when `matchable` rejects the new values against
  // the base, or when a rename would lose its link to the card.
  if (!values || !matchable(c->base, *values) || !linkKept(*c, *values, c->server))
    return std::nullopt;
  int id = c->id;
  return Edit{std::string("book: ") + kind + " " + show(c->book) + " to " + show(values),
              [this, id, values] { bookChanged(id, values); }};
}

// An older program cut a text where a blank followed, and kept the blank:
// the same text to the book, and no edit.
History::Maybe History::bookOldCut(const Step& s) {
  // The field must be shorter than its capacity so the appended blank fits. Only the world's
  // record changes; the model keeps the text without the blank, since the book reads it the same.
  Field f = kBookFields[s.field % kBookFields.size()];
  Contact* c = pick(s.pick, [&](const Contact& c) {
    return c.book && !(*c.book)[f].empty() && (*c.book)[f].size() < capacity(f);
  });
  if (!c) return std::nullopt;
  std::string name = (*c->book)[Field::Name];
  return Edit{"book: an older program stored " + name + "'s " + std::string(fieldLabel(f)) +
                  " with a blank after it",
              [this, name, f] { world_.book[recordAt(name)][f] += " "; }};
}

// Changed in place, deleted, or a rename: deleted, then added.
void History::bookChanged(int id, const Values& values) {
  // The record is found by the model's current name, before that name changes.
  Contact& c = contact(id);
  std::size_t at = recordAt((*c.book)[Field::Name]);
  // A deletion or a rename erases the record, and a rename appends it at the end. A change that
  // keeps the name replaces the record in place.
  if (!values || (*values)[Field::Name] != (*c.book)[Field::Name]) {
    world_.book.erase(world_.book.begin() + at);
    if (values) world_.book.push_back(*values);
  } else {
    world_.book[at] = *values;
  }
  c.book = values;
}

// Returns the first record with that name, which is the only one since fresh names are unique.
// Faults when no record matches.
std::size_t History::recordAt(const std::string& name) {
  for (std::size_t i = 0; i < world_.book.size(); ++i)
    if (world_.book[i][Field::Name] == name) return i;
  fault("the window finds no " + name + " in the book");
}

// The phone's edits, each writing its card whole

History::Maybe History::phoneAdd(const Step& s) {
  if (contacts_.size() >= kMostContacts) return std::nullopt;
  FieldTexts values = freshContact(s.choice);
  // Bit 0 of `field` picks the card's shape and bit 1 adds a note: field 2 gives a plain card with
  // a note.
  Shape shape = s.field % 2 ? Shape::IPhone : Shape::Plain;
  bool note = s.field / 2 % 2;
  // The UID, and with it the href, takes the counter value drawn by `freshContact`.
  std::string uid = "phone-" + std::to_string(counter_);
  std::string card = phoneCard(shape, uid, values, note);
  return Edit{"phone: add " + show(values) + (shape == Shape::IPhone ? " (iPhone card" : " (card") +
                  (note ? ", a note)" : ")"),
              [this, values, uid, card] {
                // The card must read back as exactly the drawn values, or the model could not
                // predict the merge.
                if (cardFields(card) != values) fault("the phone's card reads otherwise: " + card);
                world_.put(World::kCollection + uid + ".vcf", card);
                contacts_.push_back({.id = counter_, .server = values});
              }};
}

History::Maybe History::phoneChange(const Step& s) {
  Contact* c = pick(s.pick, [](const Contact& c) { return c.server.has_value(); });
  // After a restore with new UIDs, the phone changes no card until a checked run clears
  // `newUids_`.
  if (!c || newUids_) return std::nullopt;
  std::optional<FieldTexts> values = changedValues(*c->server, c->book, s.field, s.choice, true);
  // A phone change must not break the link between a renamed book record and its card.
  if (!values || (c->book && !linkKept(*c, *c->book, values))) return std::nullopt;
  int id = c->id;
  return Edit{"phone: change " + show(c->server) + " to " + show(values),
              [this, id, values] { phoneChanged(id, *values); }};
}

// During a run, only a card with no change of the phone's own: the run may
// take that change into the book, and the book then beats the delete with it.
History::Maybe History::phoneDelete(const Step& s, bool duringRun) {
  // During a run, only a card unchanged since the last sync may be deleted.
  Contact* c = pick(
      s.pick, [&](const Contact& c) { return c.server && (!duringRun || c.server == c.base); });
  // During a run it is also declined while another deletion is pending, or when the book holds
  // fewer than three contacts.
  if (!c || (duringRun && (deleting() || total(&Contact::book) < 3))) return std::nullopt;
  int id = c->id;
  return Edit{"phone: delete " + (*c->server)[Field::Name], [this, id] {
                Contact& c = contact(id);
                world_.server.erase(hrefOf(c));
                c.server.reset();
              }};
}

void History::phoneChanged(int id, const FieldTexts& values) {
  Contact& c = contact(id);
  std::string href = hrefOf(c);
  // The rewritten card keeps the old card's shape, UID and note, so only the fields change.
  const std::string& old = world_.server[href].text;
  std::string card = phoneCard(shapeOf(old), cardUid(old), values, hasNote(old));
  if (cardFields(card) != values) fault("the phone's card reads otherwise: " + card);
  world_.put(href, card);
  c.server = values;
}

std::string History::hrefOf(const Contact& c) {
  // Finds the card by reading each card's name and comparing it with the model's server-side name;
  // faults if no card matches.
  for (const auto& [href, card] : world_.server) {
    std::optional<FieldTexts> fields = cardFields(card.text);
    if (fields && (*fields)[Field::Name] == (*c.server)[Field::Name]) return href;
  }
  fault("the phone finds no card of " + c.label());
}

// Every card deleted and made again at a new href, with its UID or, where
// the phone changed no card since the last run, a new one.
History::Maybe History::phoneRestore(const Step& s) {
  // A restore needs at least two cards, nothing held and no pending deletion.
  if (total(&Contact::server) < 2 || !held_.empty() || deleting()) return std::nullopt;
  // An odd choice keeps the UIDs. So does any card the phone changed since the last sync, however
  // `choice` falls.
  bool sameUids = s.choice % 2 || std::any_of(contacts_.begin(), contacts_.end(), [](auto& c) {
                    return c.server && c.server != c.base;
                  });
  return Edit{std::string("phone: restore every card at a new href, ") +
                  (sameUids ? "same" : "new") + " UIDs",
              [this, sameUids] {
                restored_ = true;
                newUids_ = newUids_ || !sameUids;
                // Every card is taken out of the world and put back at "restored-N" with a new
                // counter value, so no old href survives.
                std::map<std::string, StoredCard> cards;
                cards.swap(world_.server);
                for (auto& [href, card] : cards) {
                  std::string name = "restored-" + std::to_string(++counter_);
                  std::string text = card.text;
                  if (!sameUids) {
                    std::string uid = cardUid(text);
                    // Replaces "UID:<old>" with "UID:<name>"; the 4 covers the length of "UID:".
                    text.replace(text.find("UID:" + uid), 4 + uid.size(), "UID:" + name);
                  }
                  world_.put(World::kCollection + name + ".vcf", text);
                }
              }};
}

History::Maybe History::conflict(const Step& s) {
  // Only a clean contact can take a conflict. The same field, one of Mobile, Tel or E_mail, gets a
  // different fresh value on each side, since the counter advances between the two calls.
  Contact* c = pick(s.pick, [](const Contact& c) { return c.clean(); });
  if (!c || newUids_) return std::nullopt;
  Field f = kPhoneFields[s.field % 3];
  FieldTexts book = *c->book, server = *c->server;
  book[f] = fresh(f, s.choice);
  server[f] = fresh(f, s.choice);
  int id = c->id;
  return Edit{"conflict: " + book[Field::Name] + "'s " + std::string(fieldLabel(f)) +
                  " in the book to " + book[f] + ", on the phone to " + server[f],
              [this, id, book, server] {
                bookChanged(id, book);
                phoneChanged(id, server);
              }};
}

// Enough of one side's contacts to trip the deletion guard.
History::Maybe History::massDelete(const Step& s) {
  // Odd choice deletes from the book, even from the phone.
  bool book = s.choice % 2;
  Values Contact::*side = book ? &Contact::book : &Contact::server;
  std::vector<int> present, free;
  for (const Contact& c : contacts_) {
    if (!(c.*side)) continue;
    present.push_back(c.id);
    if (!held_.count(c.id)) free.push_back(c.id);
  }
  // Up to four present contacts are all deleted, and more lose half plus one: 7 present gives 4,
  // 10 gives 6. Either way the count exceeds half.
  std::size_t count = present.size() <= 4 ? present.size() : present.size() / 2 + 1;
  // Declined when fewer than two are present or when held contacts leave too few free to delete.
  if (present.size() < 2 || free.size() < count) return std::nullopt;
  // Rotating by `pick` starts the chosen run of free ids at a varying place.
  std::rotate(free.begin(), free.begin() + s.pick % free.size(), free.end());
  free.resize(count);
  return Edit{std::string(book ? "book" : "phone") + ": delete " + std::to_string(count) + " of " +
                  std::to_string(present.size()),
              [this, book, free] {
                for (int id : free) {
                  Contact& c = contact(id);
                  if (book) {
                    bookChanged(id, {});
                  } else {
                    world_.server.erase(hrefOf(c));
                    c.server.reset();
                  }
                }
              }};
}

// Runs

// The options that settle what the model holds. After a run that failed
// part-way, the deletions it left are forced: the guard measures them
// against the contacts that run left in step, which the model does not
// follow.
History::Options History::settleOptions(unsigned choice, bool afterFailure) {
  // The first plan asks whether there are conflicts. The side kept is chosen once by `choice` and
  // stays in `keep_` until a checked run clears it, so a failed run and its settling run keep the
  // same side.
  Plan first = plan(contacts_, Keep::Neither, false, withoutState_);
  if (first.conflicts && keep_ == Keep::Neither) keep_ = choice % 2 ? Keep::Book : Keep::Server;
  Keep keep = first.conflicts ? keep_ : Keep::Neither;
  bool force = first.guard || (afterFailure && deleting());
  return {keep, force, plan(contacts_, keep, force, withoutState_)};
}

History::Maybe History::run() {
  // Runs with no preference and no force. The last argument is false because `step` never plays
  // Run while `withoutState_` holds.
  Options o{.expected = plan(contacts_, Keep::Neither, false, false)};
  return Edit{"run (the model " + o.expected.describe() + ")", [this, o] { checkedRun(o); }};
}

History::Maybe History::settle(unsigned choice, bool afterFailure) {
  Options o = settleOptions(choice, afterFailure);
  return Edit{
      "settle: run " + optionsText(o.keep, o.force) + "(the model " + o.expected.describe() + ")",
      [this, o] { checkedRun(o); }};
}

// A run whose outcome the settling run after it shows. A contact gone
// from both sides before it leaves the state, and with it
// the count the deletion guard measures against.
MergeResult History::unchecked(const Options& o, const RunFaults& faults) {
  // Contacts that neither side holds leave the model before the run.
  std::erase_if(contacts_, [](const Contact& c) { return !c.book && !c.server; });
  MergeResult r = world_.run(preferFor(o.keep), o.force, faults);
  // A book above `kSlotCount` faults at once, even in an unchecked run.
  if (r.book.size() > kSlotCount) fault("the run gave a book of " + std::to_string(r.book.size()));
  // Checked after every run, including failed ones: a failed run must not leave a stale ETag
  // behind.
  checkState();
  return r;
}

History::Maybe History::cutRun(const Step& s) {
  Options o = settleOptions(s.choice);
  RunFaults faults;
  // `at` is 0 to 3. An odd choice refuses that write, and an even one cuts the run before it; the
  // log counts writes from 1.
  std::size_t at = s.field % 4;
  (s.choice % 2 ? faults.refused : faults.cutAt) = at;
  return Edit{"run " + optionsText(o.keep, o.force) +
                  (s.choice % 2 ? "with its write " + std::to_string(at + 1) + " refused"
                                : "cut before its write " + std::to_string(at + 1)),
              [this, o, faults, s] {
                unchecked(o, faults);
                // The settling run is taken as an edit of its own, so it gets its own log line.
                take(*settle(s.choice, true));
              }};
}

History::Maybe History::phoneDuringRun(const Step& s) {
  // A contact that the run deletes or brings back, or whose conflict it
  // settles for the phone, is changed by the phone only after the run.
  Options o = settleOptions(s.choice);
  // A phone add always goes ahead. A change or delete is declined when the run will delete, bring
  // back or settle a conflict, since the phone's edit could meet those contacts.
  bool settles = deleting() || o.keep != Keep::Neither;
  Maybe edit = s.choice % 3 == 0   ? phoneAdd(s)
               : settles           ? std::nullopt
               : s.choice % 3 == 1 ? phoneChange(s)
                                   : phoneDelete(s, true);
  if (!edit) return std::nullopt;
  return Edit{"run " + optionsText(o.keep, o.force) + "while the phone saves (" + edit->text +
                  ") before its writes",
              [this, o, edit, s] {
                // The phone's edit runs inside the merge, after it reads but before it writes.
                unchecked(o, {.beforeWrites = edit->apply});
                take(*settle(s.choice, true));
              }};
}

// A card the run did not have is not written, and its contact stays in
// the book as it is.
void History::leftAsItIs(const MergeResult& r, const std::string& href, const Values& book) {
  // Faults if any write targets the href, or if the book record that stood for the card changed.
  for (const Write& w : r.writes)
    if (w.href == href) fault("the run wrote " + href + ", which it did not have");
  if (book && world_.book[recordAt((*book)[Field::Name])] != *book)
    fault("the run changed the record of " + href + ", which it did not have");
}

History::Maybe History::notSentRun(const Step& s) {
  Contact* c = pick(s.pick, [](const Contact& c) { return c.server.has_value(); });
  // After a restore the old hrefs are gone, so this act is skipped until a checked run.
  if (!c || restored_) return std::nullopt;
  Options o = settleOptions(s.choice);
  std::string href = hrefOf(*c);
  Values book = c->book;
  return Edit{"run " + optionsText(o.keep, o.force) + "the server leaving " + c->label() +
                  " out of the fetch",
              [this, o, href, book, s] {
                leftAsItIs(unchecked(o, {.notSent = href}), href, book);
                take(*settle(s.choice, true));
              }};
}

// The phone breaks a card for one run: its contact stays as it is.
History::Maybe History::unreadableRun(const Step& s) {
  Contact* c = pick(s.pick, [](const Contact& c) { return c.server.has_value(); });
  if (!c || newUids_) return std::nullopt;
  Options o = settleOptions(s.choice);
  std::string href = hrefOf(*c);
  Values book = c->book;
  return Edit{"run " + optionsText(o.keep, o.force) + "with " + c->label() +
                  "'s card unreadable, mended after",
              [this, o, href, book, s] {
                // The card is swapped for its UID-only form for this one run and then put back
                // before the settling run.
                std::string text = world_.server[href].text;
                world_.put(href, unreadable(cardUid(text)));
                leftAsItIs(unchecked(o, {}), href, book);
                world_.put(href, text);
                take(*settle(s.choice, true));
              }};
}

History::Maybe History::cutState() {
  // The state can be cut only when there are contacts and every one of them is clean.
  if (contacts_.empty() ||
      !std::all_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.clean(); }))
    return std::nullopt;
  return Edit{"the state is cut: no contact in it", [this] {
                world_.state.clear();
                withoutState_ = true;
              }};
}

void History::checkedRun(const Options& o) {
  // UIDs of cards that hold a note, taken before the run so that `checkNotes` can see none was
  // lost.
  std::set<std::string> noted;
  for (const auto& [href, card] : world_.server)
    if (hasNote(card.text)) noted.insert(cardUid(card.text));
  MergeResult r = unchecked(o, {});
  checkRun(o, r);
  checkNotes(noted);
  Sides sides(world_);
  std::vector<std::string> found = problems(contacts_, o.expected, sides);
  if (!found.empty()) {
    std::string text;
    for (const std::string& line : found) text += line + "\n";
    fault(text);
  }
  // The model takes the settled view of the world. Contacts the plan held stay held and cannot be
  // picked until the next checked run.
  contacts_ = settled(contacts_, o.expected, sides);
  held_.clear();
  for (const auto& [id, fields] : o.expected.held) held_.insert(id);
  keep_ = Keep::Neither;
  withoutState_ = false;
  // Every flag a run settles is cleared here and nowhere else.
  restored_ = newUids_ = false;
  // A run that held something back is not expected to leave the sides in step.
  if (held_.empty()) checkQuiet();
}

// What the run held back, and the guard's counts.
void History::checkRun(const Options& o, const MergeResult& r) {
  const Plan& p = o.expected;
  // The run holds back exactly when the plan holds at least one contact.
  if (r.asks() != !p.held.empty())
    fault(std::string("the run ") + (r.asks() ? "held back" : "held nothing back") +
          "; the model " + p.describe());
  if (r.heldDeletions.has_value() != p.guard)
    fault(std::string("the deletion guard ") + (p.guard ? "did not trip" : "tripped") +
          "; the model " + p.describe());
  if (!r.heldDeletions) return;
  const HeldDeletions& h = *r.heldDeletions;
  // Both totals must equal the plan's count of contacts in step; the deletions are counted per
  // side.
  if (h.book != p.bookDeletes || h.server != p.serverDeletes || h.bookTotal != p.inStep ||
      h.serverTotal != p.inStep)
    fault("the guard held " + std::to_string(h.book) + " of " + std::to_string(h.bookTotal) +
          " in the book and " + std::to_string(h.server) + " of " + std::to_string(h.serverTotal) +
          " on the server; the model " + std::to_string(p.bookDeletes) + " and " +
          std::to_string(p.serverDeletes) + " of " + std::to_string(p.inStep));
}

// An ETag the state keeps is the card's as the state's fields read it, so
// that a later run may take the fields from the state.
void History::checkState() {
  // Only entries whose ETag still matches the card are checked; an empty or outdated ETag means
  // the next run rereads the card anyway.
  for (const Entry& entry : world_.state) {
    auto card = world_.server.find(entry.href);
    if (entry.etag.empty() || card == world_.server.end() || card->second.etag != entry.etag)
      continue;
    std::optional<FieldTexts> fields = cardFields(card->second.text);
    if (!fields || asStored(*fields) != asStored(entry.server))
      fault("the state keeps the ETag of " + entry.href + " with fields " + show(entry.server) +
            " the card does not hold: " + show(fields));
  }
}

namespace {

// Same as the test helper: sorting a copy lets the state compare equal regardless of the order a
// run left it in.
std::vector<Entry> byHref(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.href < b.href; });
  return entries;
}

}  // namespace

// Sides in step: each contact of the state holds in the book and on the
// server the fields the state says, and a run with nothing changed since
// changes nothing.
void History::checkQuiet() {
  // Each entry that is in the book must match exactly one book record, be read back from its card,
  // and hold equal book and server fields.
  for (const Entry& entry : world_.state) {
    if (!entry.inBook) continue;
    auto card = world_.server.find(entry.href);
    std::optional<FieldTexts> fields =
        card == world_.server.end() ? std::nullopt : cardFields(card->second.text);
    bool inBook = std::count(world_.book.begin(), world_.book.end(), entry.book) == 1;
    if (!inBook || fields != entry.book || entry.server != entry.book)
      fault("after a clean run the state has " + entry.href + " as " + show(entry.book) +
            " in the book and " + show(entry.server) + " on the server; the card reads " +
            show(fields));
  }
  // The book and the state are copied before the second run so that any change it makes can be
  // detected.
  std::vector<FieldTexts> book = world_.book;
  std::vector<Entry> state = byHref(world_.state);
  MergeResult r = world_.run(Prefer::None, false);
  if (byHref(world_.state) != state)
    fault("a second run with nothing changed since changed the state");
  if (!r.writes.empty() || !r.changes.empty() || r.asks() || world_.book != book)
    fault("a second run with nothing changed since did " + std::to_string(r.writes.size()) +
          " writes and " + std::to_string(r.changes.size()) + " changes in the book" +
          (r.asks() ? ", and held back" : ""));
}

// What the book cannot hold stays on the server.
void History::checkNotes(const std::set<std::string>& noted) {
  // Faults for any card that had a note before the run and lacks one now.
  for (const auto& [href, card] : world_.server)
    if (noted.count(cardUid(card.text)) && !hasNote(card.text))
      fault("the card " + href + " lost its note");
}

}  // namespace mirvane::sync::test
