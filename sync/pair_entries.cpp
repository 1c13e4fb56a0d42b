/*
 * Builds the state entries the merge steps record, either from a pair's previous entry or from a
 * fetched card. An entry whose contact was found at another href is moved to that href with its
 * etag cleared.
 */
#include "sync/pair_entries.h"

namespace mirvane::sync {

Entry asItWas(const Pair& p) {
  Entry entry = *p.entry;
  if (!p.card || p.card->href == entry.href) return entry;
  entry.href = p.card->href;
  entry.etag.clear();
  if (!p.card->uid.empty()) entry.uid = p.card->uid;
  return entry;
}

Entry keptAsItWas(const Pair& p) {
  Entry entry = asItWas(p);
  // Even at the same href, an etag that changed since is cleared, so the card is read again.
  if (p.card && p.card->etag != entry.etag) entry.etag.clear();
  return entry;
}

Entry entryFor(const Pair& p, const FieldTexts& book) {
  return {.href = p.card->href,
          .etag = p.card->etag,
          .uid = p.entry && p.card->uid.empty() ? p.entry->uid : p.card->uid,
          .book = book,
          .server = *p.card->fields};
}

Entry serverOnly(const ServerCard& card) {
  return {.href = card.href,
          .etag = card.etag,
          .uid = card.uid,
          .inBook = false,
          .book = *card.fields,
          .server = *card.fields};
}

}  // namespace mirvane::sync
