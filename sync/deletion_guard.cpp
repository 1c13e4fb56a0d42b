#include "sync/deletion_guard.h"

#include <algorithm>
#include <utility>

#include "sync/pair_entries.h"

namespace mirvane::sync {
namespace {

// A deletion guard trips on a run that would empty a side, or delete more
// than half of more than four contacts.
bool tooMany(std::size_t deletes, std::size_t total) {
  return deletes > 0 && (deletes == total || (total > 4 && 2 * deletes > total));
}

// The guard measures against the contacts both sides held at the last
// run, however many cards the server keeps beyond the book's 100.
std::size_t inStep(const MergeInput& in) {
  return std::count_if(in.entries.begin(), in.entries.end(),
                       [](const Entry& e) { return e.inBook; });
}

// Nothing is deleted, and nothing deleted comes back: the state keeps
// each such contact as it was, so the next run asks again.
SettledDeletions hold(const Deletions& d, std::vector<std::optional<FieldTexts>> book,
                      std::size_t inStep) {
  SettledDeletions held{.book = std::move(book)};
  held.decided.heldDeletions = HeldDeletions{.book = d.fromBook.size(),
                                             .bookTotal = inStep,
                                             .server = d.fromServer.size(),
                                             .serverTotal = inStep};
  // The contacts gone from the book keep their slots until the deletion
  // is settled: a book saved empty is not filled with other cards.
  held.reserved = d.fromServer.size();
  for (const auto* list : {&d.fromBook, &d.fromServer, &d.comingBack})
    for (const Pair& p : *list) held.decided.entries.push_back(keptAsItWas(p));
  for (const Write& w : d.refills) held.decided.entries.push_back(*w.before);
  return held;
}

}  // namespace

SettledDeletions settleDeletions(Deletions deletions, std::vector<std::optional<FieldTexts>> book,
                                 const MergeInput& in) {
  std::size_t total = inStep(in);
  bool guard =
      tooMany(deletions.fromBook.size(), total) || tooMany(deletions.fromServer.size(), total);
  if (guard && !in.forceDelete) return hold(deletions, std::move(book), total);
  SettledDeletions done{.book = std::move(book), .comingBack = std::move(deletions.comingBack)};
  for (const Pair& p : deletions.fromBook) {
    done.book[*p.record].reset();
    done.decided.changes.push_back({'-', Side::Book, p.entry->book[Field::Name], ""});
  }
  for (const Pair& p : deletions.fromServer)
    done.decided.writes.push_back({.kind = Write::Remove,
                                   .href = p.card->href,
                                   .etag = p.card->etag,
                                   .line = {'-', Side::Server, p.entry->book[Field::Name], ""},
                                   .before = asItWas(p)});
  for (Write& w : deletions.refills) done.decided.writes.push_back(std::move(w));
  return done;
}

}  // namespace mirvane::sync
