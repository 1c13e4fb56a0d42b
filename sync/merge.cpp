/*
 * Runs the whole merge as a pipeline: every text is put in the book's form, contacts are paired
 * with cards, each pair's edits and writes are decided, the deletion guard settles or holds the
 * deletions, and the cards left over fill the book's free slots. Each step returns its own
 * MergeResult, and these are appended in step order. The state then gains an entry for every
 * readable card that no step accounted for. Finally the saved book is checked for names that
 * appear more than once.
 */
#include "sync/merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "exchange/book_records.h"
#include "exchange/record.h"
#include "sync/book_additions.h"
#include "sync/deletion_guard.h"
#include "sync/merge_notes.h"
#include "sync/pair_decisions.h"
#include "sync/pair_entries.h"
#include "sync/pairing.h"

namespace mirvane::sync {
namespace {

template <typename T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// What a later step decided, after what the steps before it did.
void append(MergeResult& to, MergeResult&& from) {
  append(to.entries, std::move(from.entries));
  append(to.writes, std::move(from.writes));
  append(to.changes, std::move(from.changes));
  append(to.warnings, std::move(from.warnings));
  append(to.conflicts, std::move(from.conflicts));
  append(to.serverOnly, std::move(from.serverOnly));
  append(to.notReturned, std::move(from.notReturned));
  // Only a step that held deletions sets heldDeletions, so a later step without held deletions
  // leaves the earlier value in place.
  if (from.heldDeletions) to.heldDeletions = from.heldDeletions;
}

struct UnpairedCards {
  MergeResult decided;  // what is said of those the book cannot take
  std::vector<const ServerCard*> newCards;
};

// A card's fields are checked first, so a card is reported only when it has no fields: as not
// returned where the server did not send it, else as unreadable.
UnpairedCards splitUnpaired(const std::vector<const ServerCard*>& unpaired) {
  UnpairedCards sorted;
  for (const ServerCard* card : unpaired) {
    if (card->fields)
      sorted.newCards.push_back(card);
    else if (card->missing)
      notReturned(sorted.decided, *card, "it is asked for again next run");
    else
      unreadable(sorted.decided, *card, "it is not taken into the book");
  }
  return sorted;
}

// The state knows every card, so that a run listing only the changes
// still sees the cards that it could not pair with the book.
std::vector<Entry> everyCardElse(const MergeResult& decided,
                                 const std::vector<ServerCard>& server) {
  // An href counts as known once any entry or write names it, whether as the write's own href or
  // as the href of its before or after entry.
  std::set<std::string> known;
  for (const Entry& entry : decided.entries) known.insert(entry.href);
  for (const Write& w : decided.writes) {
    // A card deleted in this run is no card left over for the state.
    known.insert(w.href);
    for (const auto* entry : {&w.after, &w.before})
      if (*entry) known.insert((*entry)->href);
  }
  std::vector<Entry> entries;
  for (const ServerCard& card : server)
    if (!known.count(card.href) && card.fields) entries.push_back(serverOnly(card));
  return entries;
}

// Kept records stay in slot order, deleted slots are dropped, and added records follow: kept {A,
// none, C} plus added {D} gives A, C, D.
std::vector<FieldTexts> finalBook(const std::vector<std::optional<FieldTexts>>& kept,
                                  std::vector<FieldTexts>&& added) {
  std::vector<FieldTexts> book;
  for (const auto& record : kept)
    if (record) book.push_back(*record);
  append(book, std::move(added));
  return book;
}

// Counts each name in the final book. Three records with the same name give one warning that
// starts with "3 contacts are named".
std::vector<std::string> nameWarnings(const std::vector<FieldTexts>& book) {
  std::map<std::string, int> named;
  for (const FieldTexts& record : book) ++named[record[Field::Name]];
  std::vector<std::string> warnings;
  for (const auto& [name, count] : named)
    if (count > 1)
      warnings.push_back(std::to_string(count) + " contacts are named " + quotedText(name) +
                         "; the window's modify and delete act on each of them");
  return warnings;
}

// The slots the book must keep are the records still held plus one per contact whose deletion from
// the server is held: 90 records and 3 reserved give 93.
std::size_t slotsHeld(const SettledDeletions& settled) {
  return settled.reserved + std::count_if(settled.book.begin(), settled.book.end(),
                                          [](const auto& record) { return record.has_value(); });
}

}  // namespace

// Only the book's records and both sides of each state entry are converted here; the server cards
// are left as they are.
MergeInput inTheBooksForm(MergeInput in) {
  for (FieldTexts& record : in.book) record = asStored(record);
  for (Entry& entry : in.entries) {
    entry.book = asStored(entry.book);
    entry.server = asStored(entry.server);
  }
  return in;
}

// The order matters because each step consumes the one before it. The guard takes the pairs'
// deletions and edited book, and the additions need the cards coming back and the slot count left
// after the guard.
MergeResult merge(const MergeInput& input, const std::function<std::string()>& newUid) {
  MergeInput in = inTheBooksForm(input);
  Pairing pairing = pairUp(in);
  UnpairedCards unpaired = splitUnpaired(pairing.unpaired);
  PairDecisions pairs = decidePairs(in, pairing.pairs, newUid);
  SettledDeletions settled = settleDeletions(std::move(pairs.deletions), std::move(pairs.book), in);
  BookAdditions additions =
      addToBook(settled.comingBack, std::move(unpaired.newCards), slotsHeld(settled));

  MergeResult out;
  out.warnings = std::move(pairing.warnings);
  // Pairing's warnings come first, followed by the notes on unpaired cards, the pair decisions,
  // the guard's results and the additions.
  for (MergeResult* step :
       {&unpaired.decided, &pairs.decided, &settled.decided, &additions.decided})
    append(out, std::move(*step));
  // This runs after every step's result is appended, so it sees all the entries and writes those
  // steps made.
  append(out.entries, everyCardElse(out, in.server));
  out.book = finalBook(settled.book, std::move(additions.added));
  // The name warnings look at the book as it will be saved, records just added included.
  append(out.warnings, nameWarnings(out.book));
  return out;
}

}  // namespace mirvane::sync
