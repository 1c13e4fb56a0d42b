#include "sync/merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "book/table.h"
#include "exchange/book_records.h"
#include "exchange/record.h"
#include "merge/deletion.h"
#include "sync/card_fields.h"
#include "sync/card_patch.h"
#include "sync/pairing.h"

namespace mirvane::sync {
namespace {

std::string fieldList(const std::vector<Field>& fields) {
  std::string text;
  for (Field field : fields) text += (text.empty() ? "" : ", ") + std::string(fieldLabel(field));
  return "(" + text + ")";
}

// A deletion guard trips on a run that would empty a side, or delete more
// than half of more than four contacts.
bool tooMany(std::size_t deletes, std::size_t total) {
  return deletes > 0 && (deletes == total || (total > 4 && 2 * deletes > total));
}

class Planner {
 public:
  Planner(const MergeInput& in, const std::function<std::string()>& newUid)
      : in_(in), newUid_(newUid), book_(in.book.begin(), in.book.end()) {}

  MergeResult run() {
    pairUp();
    for (const Pair& p : pairs_) plan(p);
    settleDeletions();
    for (const Pair& p : comingBack_) bringBack(p);
    placeNewCards();
    keepEveryCard();
    finishBook();
    return std::move(out_);
  }

 private:
  void pairUp() {
    Pairing found = sync::pairUp(in_);
    pairs_ = std::move(found.pairs);
    out_.warnings = std::move(found.warnings);
    for (const ServerCard* card : found.unpaired) {
      if (card->fields)
        newCards_.push_back(card);
      else if (card->missing)
        notReturned(*card, "it is asked for again next run");
      else
        unreadable(*card, "it is not taken into the book");
    }
  }

  void plan(const Pair& p) {
    if (p.card && p.card->missing) return leaveMissing(p);
    if (p.card && !p.card->fields) return leaveUnreadable(p);
    if (p.record && p.card) return both(p);
    if (p.record && p.entry) return goneFromServer(p);
    if (p.record) return create(p);
    if (p.card) return goneFromBook(p);
  }

  void both(const Pair& p) {
    static const FieldTexts kNone;
    const FieldTexts& book = in_.book[*p.record];
    FieldMerge m = mergeFields({.ours = {.base = p.entry ? p.entry->book : kNone, .now = book},
                                .theirs = {.base = p.entry ? p.entry->server : kNone,
                                           .now = *p.card->fields}},
                               in_.prefer);
    if (!m.conflicts.empty()) return holdConflict(p, m);
    if (!m.toOurs.empty()) {
      book_[*p.record] = m.ours;
      change('~', Side::Book, m.ours[Field::Name], fieldList(m.toOurs));
      note(*p.card);
    }
    Entry after = entryFor(p, m.ours);
    if (m.toTheirs.empty()) return out_.entries.push_back(after);
    if (p.card->card.empty()) return out_.cardsWanted.push_back(p.card->href);
    std::string card = patchCard(p.card->card, m.theirs, m.toTheirs);
    // What was meant, not what the card reads as: an emptied field that
    // another line of the card still offers (a second e-mail) then reads as
    // the server's change next time, and comes to the book.
    after.server = m.theirs;
    after.etag.clear();
    // Should the write fail, the fields the book took from this card are
    // in step already: the next round must not take them for book edits.
    Entry before = p.entry ? asItWas(p) : serverOnly(*p.card);
    for (Field f : m.toOurs) before.book[f] = before.server[f] = m.ours[f];
    write({.kind = Write::Update,
           .href = p.card->href,
           .etag = p.card->etag,
           .card = card,
           .line = {'~', Side::Server, m.ours[Field::Name], fieldList(m.toTheirs)},
           .after = after,
           .before = before});
  }

  // A card that cannot be read changes nothing: its contact stays in the
  // book as it is, and the card is read again next time.
  void leaveUnreadable(const Pair& p) {
    unreadable(*p.card, "the book's contact is left as it is");
    if (!p.entry) return;
    Entry entry = asItWas(p);
    entry.etag.clear();
    out_.entries.push_back(entry);
  }

  // A card listed but not sent is no deletion: the next run asks for it
  // again, from the same sync token.
  void leaveMissing(const Pair& p) {
    notReturned(*p.card,
                "the book's contact is left as it is, and the card is asked for again "
                "next run");
    if (p.entry) keep(p);
  }

  void notReturned(const ServerCard& card, const std::string& outcome) {
    out_.notReturned.push_back(card.href);
    out_.warnings.push_back("the server listed the card " + card.href + " but did not send it; " +
                            outcome);
  }

  void unreadable(const ServerCard& card, const std::string& outcome) {
    out_.warnings.push_back("the card " + card.href + " cannot be read as a contact; " + outcome);
  }

  Entry entryFor(const Pair& p, const FieldTexts& book) const {
    return {.href = p.card->href,
            .etag = p.card->etag,
            .uid = p.entry && p.card->uid.empty() ? p.entry->uid : p.card->uid,
            .book = book,
            .server = *p.card->fields};
  }

  void holdConflict(const Pair& p, const FieldMerge& m) {
    for (Field field : m.conflicts)
      out_.conflicts.push_back({m.ours[Field::Name], field, m.ours[field], m.theirs[field]});
    if (p.entry) keep(p);
  }

  // An entry kept as it was; its card is read again next time where it
  // changed since, as a sync report will not list it again.
  void keep(const Pair& p) {
    Entry entry = asItWas(p);
    if (p.card && p.card->etag != entry.etag) entry.etag.clear();
    out_.entries.push_back(entry);
  }

  // The contact as the last run left it, at its card's href: a card made
  // again elsewhere has moved, whatever this run holds back.
  static Entry asItWas(const Pair& p) {
    Entry entry = *p.entry;
    if (!p.card || p.card->href == entry.href) return entry;
    entry.href = p.card->href;
    entry.etag.clear();
    if (!p.card->uid.empty()) entry.uid = p.card->uid;
    return entry;
  }

  static Entry serverOnly(const ServerCard& card) {
    return {.href = card.href,
            .etag = card.etag,
            .uid = card.uid,
            .inBook = false,
            .book = *card.fields,
            .server = *card.fields};
  }

  // The state knows every card, so that a run listing only the changes
  // still sees the cards that it could not pair with the book.
  void keepEveryCard() {
    std::set<std::string> known;
    for (const Entry& entry : out_.entries) known.insert(entry.href);
    for (const Write& w : out_.writes)
      for (const auto* entry : {&w.after, &w.before})
        if (*entry) known.insert((*entry)->href);
    for (const ServerCard& card : in_.server)
      if (!known.count(card.href) && card.fields) out_.entries.push_back(serverOnly(card));
  }

  // An edit beats a delete: the edited contact goes back to the server.
  void goneFromServer(const Pair& p) {
    const FieldTexts& book = in_.book[*p.record];
    if (deletionStands({.base = p.entry->book, .now = book})) return bookDeletes_.push_back(p);
    // The state keeps no card to patch: the contact goes back as the book has it.
    std::string card = newCard(book, p.entry->uid);
    Entry after = *p.entry;
    after.server = cardFields(card).value_or(book);
    after.book = book;
    after.etag.clear();
    refills_.push_back({.kind = Write::Create,
                        .href = p.entry->href,
                        .card = card,
                        .line = {'+', Side::Server, book[Field::Name], ""},
                        .after = after,
                        .before = *p.entry});
  }

  void goneFromBook(const Pair& p) {
    if (deletionStands({.base = p.entry->server, .now = *p.card->fields}))
      return serverDeletes_.push_back(p);
    comingBack_.push_back(p);
  }

  void create(const Pair& p) {
    const FieldTexts& book = in_.book[*p.record];
    std::string uid = newUid_();
    std::string card = newCard(book, uid);
    Entry after{.href = in_.collectionPath + uid + ".vcf",
                .uid = uid,
                .book = book,
                .server = cardFields(card).value_or(book)};
    write({.kind = Write::Create,
           .href = after.href,
           .card = card,
           .line = {'+', Side::Server, book[Field::Name], ""},
           .after = after});
  }

  void settleDeletions() {
    bool guard = tooMany(bookDeletes_.size(), inStep()) || tooMany(serverDeletes_.size(), inStep());
    if (guard && !in_.forceDelete) return holdDeletions();
    for (const Pair& p : bookDeletes_) {
      book_[*p.record].reset();
      change('-', Side::Book, p.entry->book[Field::Name], "");
    }
    for (const Pair& p : serverDeletes_)
      write({.kind = Write::Remove,
             .href = p.card->href,
             .etag = p.card->etag,
             .line = {'-', Side::Server, p.entry->book[Field::Name], ""},
             .before = *p.entry});
    for (Write& w : refills_) write(std::move(w));
  }

  // The guard measures against the contacts both sides held at the last
  // run, however many cards the server keeps beyond the book's 100.
  std::size_t inStep() const {
    return std::count_if(in_.entries.begin(), in_.entries.end(),
                         [](const Entry& e) { return e.inBook; });
  }

  // Nothing is deleted, and nothing deleted comes back: the state keeps
  // each such contact as it was, so the next run asks again.
  void holdDeletions() {
    out_.heldDeletions = HeldDeletions{.book = bookDeletes_.size(),
                                       .bookTotal = inStep(),
                                       .server = serverDeletes_.size(),
                                       .serverTotal = inStep()};
    // The contacts gone from the book keep their slots until the deletion
    // is settled: a book saved empty is not filled with other cards.
    reserved_ = serverDeletes_.size();
    for (const auto* list : {&bookDeletes_, &serverDeletes_, &comingBack_})
      for (const Pair& p : *list) keep(p);
    for (const Write& w : refills_) out_.entries.push_back(*w.before);
    comingBack_.clear();
  }

  void bringBack(const Pair& p) {
    Entry after = entryFor(p, *p.card->fields);
    if (!addToBook(after, *p.card)) after.inBook = false;
    out_.entries.push_back(after);
  }

  // Cards come into free slots in name order, so the same ones each run.
  void placeNewCards() {
    std::stable_sort(newCards_.begin(), newCards_.end(),
                     [](const ServerCard* a, const ServerCard* b) {
                       return std::tie((*a->fields)[Field::Name], a->href) <
                              std::tie((*b->fields)[Field::Name], b->href);
                     });
    for (const ServerCard* card : newCards_) {
      Entry entry{.href = card->href,
                  .etag = card->etag,
                  .uid = card->uid,
                  .book = *card->fields,
                  .server = *card->fields};
      if (!addToBook(entry, *card)) entry.inBook = false;
      out_.entries.push_back(entry);
    }
  }

  // False when the book is full or the card has no name the book can hold.
  bool addToBook(const Entry& entry, const ServerCard& card) {
    std::size_t kept = std::count_if(book_.begin(), book_.end(), [](auto& r) { return r; });
    if (trimmed(entry.book[Field::Name]).empty()) return false;
    if (kept + added_.size() + reserved_ >= kSlotCount) {
      out_.serverOnly.push_back(entry.book[Field::Name]);
      return false;
    }
    added_.push_back(entry.book);
    change('+', Side::Book, entry.book[Field::Name], "");
    note(card);
    return true;
  }

  // What the book could not hold of a card it takes.
  void note(const ServerCard& card) {
    out_.warnings.insert(out_.warnings.end(), card.notes.begin(), card.notes.end());
  }

  void finishBook() {
    for (auto& record : book_)
      if (record) out_.book.push_back(*record);
    out_.book.insert(out_.book.end(), added_.begin(), added_.end());
    std::map<std::string, int> named;
    for (const FieldTexts& record : out_.book) ++named[record[Field::Name]];
    for (const auto& [name, count] : named)
      if (count > 1)
        out_.warnings.push_back(std::to_string(count) + " contacts are named " + quotedText(name) +
                                "; the window's modify and delete act on each of them");
  }

  void change(char sign, Side side, const std::string& name, const std::string& detail) {
    out_.changes.push_back({sign, side, name, detail});
  }

  void write(Write w) { out_.writes.push_back(std::move(w)); }

  const MergeInput& in_;
  const std::function<std::string()>& newUid_;
  MergeResult out_;
  std::vector<Pair> pairs_;
  std::vector<std::optional<FieldTexts>> book_;
  std::vector<FieldTexts> added_;
  std::vector<const ServerCard*> newCards_;
  std::vector<Pair> bookDeletes_, serverDeletes_, comingBack_;
  std::vector<Write> refills_;
  std::size_t reserved_ = 0;
};

}  // namespace

namespace {

// Both sides and the state compared in the book's own form: a text the
// book cut is the same text however the program that stored it ended the
// cut, and never goes to the phone as an edit.
MergeInput inTheBooksForm(MergeInput in) {
  for (FieldTexts& record : in.book) record = asStored(record);
  for (Entry& entry : in.entries) {
    entry.book = asStored(entry.book);
    entry.server = asStored(entry.server);
  }
  return in;
}

}  // namespace

MergeResult merge(const MergeInput& input, const std::function<std::string()>& newUid) {
  MergeInput in = inTheBooksForm(input);
  return Planner(in, newUid).run();
}

}  // namespace mirvane::sync
