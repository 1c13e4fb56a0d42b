#include "sync/pair_decisions.h"

#include <stdexcept>
#include <utility>

#include "exchange/card_patch.h"
#include "exchange/card_reading.h"
#include "merge/deletion.h"
#include "sync/field_label.h"
#include "sync/merge_notes.h"
#include "sync/pair_entries.h"

namespace mirvane::sync {
namespace {

std::string fieldList(const std::vector<Field>& fields) {
  std::string text;
  for (Field field : fields) text += (text.empty() ? "" : ", ") + std::string(fieldLabel(field));
  return "(" + text + ")";
}

class PairDecider {
 public:
  PairDecider(const MergeInput& in, const std::function<std::string()>& newUid)
      : in_(in), newUid_(newUid), book_(in.book.begin(), in.book.end()) {}

  PairDecisions run(const std::vector<Pair>& pairs) {
    for (const Pair& p : pairs) plan(p);
    return {std::move(out_), std::move(book_), std::move(deletions_)};
  }

 private:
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
    FieldMerge m =
        mergeFields({.ours = {.base = p.entry ? p.entry->book : kNone, .now = book},
                     .theirs = {.base = p.entry ? p.entry->server : kNone, .now = *p.card->fields}},
                    in_.prefer);
    if (!m.conflicts.empty()) return holdConflict(p, m);
    if (!m.toOurs.empty()) {
      book_[*p.record] = m.ours;
      change('~', Side::Book, m.ours[Field::Name], fieldList(m.toOurs));
      noteLosses(out_, *p.card);
    }
    Entry after = entryFor(p, m.ours);
    if (m.toTheirs.empty()) return out_.entries.push_back(after);
    const std::optional<WholeCard>& whole = p.card->whole;
    if (!whole) throw std::logic_error("the card " + p.card->href + " to patch was not kept whole");
    std::string card = patchCard(whole->text, whole->reading, m.theirs, m.toTheirs);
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
    unreadable(out_, *p.card, "the book's contact is left as it is");
    if (!p.entry) return;
    Entry entry = asItWas(p);
    entry.etag.clear();
    out_.entries.push_back(entry);
  }

  // A card listed but not sent is no deletion: the next run asks for it
  // again, from the same sync token.
  void leaveMissing(const Pair& p) {
    notReturned(out_, *p.card,
                "the book's contact is left as it is, and the card is asked for again "
                "next run");
    if (p.entry) out_.entries.push_back(keptAsItWas(p));
  }

  void holdConflict(const Pair& p, const FieldMerge& m) {
    for (Field field : m.conflicts)
      out_.conflicts.push_back({m.ours[Field::Name], field, m.ours[field], m.theirs[field]});
    if (p.entry) out_.entries.push_back(keptAsItWas(p));
  }

  // An edit beats a delete: the edited contact goes back to the server.
  void goneFromServer(const Pair& p) {
    const FieldTexts& book = in_.book[*p.record];
    if (deletionStands({.base = p.entry->book, .now = book}))
      return deletions_.fromBook.push_back(p);
    // The state keeps no card to patch: the contact goes back as the book has it.
    std::string card = newCard(book, p.entry->uid);
    Entry after = *p.entry;
    after.server = cardFields(card).value_or(book);
    after.book = book;
    after.etag.clear();
    deletions_.refills.push_back({.kind = Write::Create,
                                  .href = p.entry->href,
                                  .card = card,
                                  .line = {'+', Side::Server, book[Field::Name], ""},
                                  .after = after,
                                  .before = *p.entry});
  }

  void goneFromBook(const Pair& p) {
    if (deletionStands({.base = p.entry->server, .now = *p.card->fields}))
      return deletions_.fromServer.push_back(p);
    deletions_.comingBack.push_back(p);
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

  void change(char sign, Side side, const std::string& name, const std::string& detail) {
    out_.changes.push_back({sign, side, name, detail});
  }

  void write(Write w) { out_.writes.push_back(std::move(w)); }

  const MergeInput& in_;
  const std::function<std::string()>& newUid_;
  MergeResult out_;
  std::vector<std::optional<FieldTexts>> book_;
  Deletions deletions_;
};

}  // namespace

PairDecisions decidePairs(const MergeInput& in, const std::vector<Pair>& pairs,
                          const std::function<std::string()>& newUid) {
  return PairDecider(in, newUid).run(pairs);
}

}  // namespace mirvane::sync
