#include "sync/book_additions.h"

#include <algorithm>
#include <tuple>

#include "book/table.h"
#include "sync/merge_notes.h"
#include "sync/pair_entries.h"

namespace mirvane::sync {
namespace {

// Cards come into free slots in name order, so the same ones each run.
void inNameOrder(std::vector<const ServerCard*>& cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const ServerCard* a, const ServerCard* b) {
    return std::tie((*a->fields)[Field::Name], a->href) <
           std::tie((*b->fields)[Field::Name], b->href);
  });
}

class Adder {
 public:
  explicit Adder(std::size_t taken) : taken_(taken) {}

  void add(Entry entry, const ServerCard& card) {
    if (!place(entry, card)) entry.inBook = false;
    out_.decided.entries.push_back(entry);
  }

  BookAdditions done() { return std::move(out_); }

 private:
  // Takes the card into a free slot; false when the book is full or the
  // card has no name the book can hold.
  bool place(const Entry& entry, const ServerCard& card) {
    if (trimmed(entry.book[Field::Name]).empty()) return false;
    if (taken_ + out_.added.size() >= kSlotCount) {
      out_.decided.serverOnly.push_back(entry.book[Field::Name]);
      return false;
    }
    out_.added.push_back(entry.book);
    out_.decided.changes.push_back({'+', Side::Book, entry.book[Field::Name], ""});
    noteLosses(out_.decided, card);
    return true;
  }

  std::size_t taken_;
  BookAdditions out_;
};

}  // namespace

BookAdditions addToBook(const std::vector<Pair>& comingBack,
                        std::vector<const ServerCard*> newCards, std::size_t taken) {
  Adder adder(taken);
  for (const Pair& p : comingBack) adder.add(entryFor(p, *p.card->fields), *p.card);
  inNameOrder(newCards);
  for (const ServerCard* card : newCards) {
    Entry entry{.href = card->href,
                .etag = card->etag,
                .uid = card->uid,
                .book = *card->fields,
                .server = *card->fields};
    adder.add(entry, *card);
  }
  return adder.done();
}

}  // namespace mirvane::sync
