#include "tests/sync/merge_world.h"

#include "exchange/book_records.h"
#include "exchange/card_patch.h"
#include "exchange/card_reading.h"
#include "sync/fetched_card.h"

namespace mirvane::sync::test {

ServerCard listedCard(const std::string& href, const std::string& etag,
                      const std::optional<std::string>& text, const PatchForecast& forecast) {
  if (!text) return {.href = href, .etag = etag, .missing = true};
  return fetchedCard(href, etag, *text, forecast);
}

MergeResult World::run(Prefer prefer, bool forceDelete, const RunFaults& faults) {
  MergeInput in{.book = book,
                .entries = state,
                .collectionPath = kCollection,
                .prefer = prefer,
                .forceDelete = forceDelete};
  // Kept whole as the run keeps them, so that a card the merge must patch
  // and the forecast missed fails the history.
  const PatchForecast forecast(in);
  for (const auto& [href, card] : server)
    in.server.push_back(listedCard(href, card.etag,
                                   href == faults.notSent ? std::nullopt : std::optional(card.text),
                                   forecast));
  MergeResult result = merge(in, [this] { return "new-" + std::to_string(++uids_); });
  if (faults.beforeWrites) faults.beforeWrites();
  state = result.entries;
  for (std::size_t i = 0; i < result.writes.size(); ++i) {
    Write& w = result.writes[i];
    w.done = !(faults.cutAt && i >= *faults.cutAt) && faults.refused != i && write(w);
    if (w.done && w.after) state.push_back(readBack(*w.after, w));
    if (w.done || !w.before) continue;
    // As before the run, and read anew next time.
    state.push_back(*w.before);
    state.back().etag.clear();
  }
  if (result.book.size() <= kSlotCount) book = recordsOf(bookFromUtf8(result.book));
  return result;
}

// A card read back with the fields meant keeps its new ETag in the state.
Entry World::readBack(Entry entry, const Write& w) const {
  if (cardFields(w.card) == entry.server) entry.etag = server.at(w.href).etag;
  return entry;
}

// The server's preconditions: If-Match for an update or a removal,
// If-None-Match for a new card.
bool World::write(const Write& w) {
  auto at = server.find(w.href);
  bool exists = at != server.end();
  if (w.kind == Write::Create ? exists : !exists || at->second.etag != w.etag) return false;
  if (w.kind == Write::Remove) {
    server.erase(at);
    return true;
  }
  put(w.href, w.card);
  return true;
}

}  // namespace mirvane::sync::test
