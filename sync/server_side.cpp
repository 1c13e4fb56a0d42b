#include "sync/server_side.h"

#include <map>
#include <set>

#include "sync/card_fields.h"

namespace mirvane::sync {

std::vector<ServerCard> serverCards(carddav::AddressBook& book, const SyncState& state,
                                    std::string& token) {
  carddav::Listing listing = book.list(state.token);
  std::map<std::string, std::string> etagOf;  // href -> ETag, as the server has them now
  std::map<std::string, const Entry*> known;
  for (const Entry& entry : state.entries) {
    known[entry.href] = &entry;
    if (!listing.complete) etagOf[entry.href] = entry.etag;
  }
  for (const std::string& href : listing.removed) etagOf.erase(href);
  for (const carddav::CardRef& ref : listing.present) etagOf[ref.href] = ref.etag;

  std::vector<ServerCard> cards;
  std::vector<std::string> wanted;
  for (const auto& [href, etag] : etagOf) {
    auto entry = known.find(href);
    if (entry != known.end() && !etag.empty() && entry->second->etag == etag) {
      cards.push_back({href, etag, entry->second->card, entry->second->server, {}});
    } else {
      wanted.push_back(href);
    }
  }
  for (carddav::FetchedCard& card : book.fetch(wanted)) {
    ServerCard read{card.href, card.etag, card.card, {}, {}};
    read.fields = cardFields(card.card, &read.notes);
    cards.push_back(std::move(read));
  }
  token = listing.token;
  return cards;
}

namespace {

// The contact as it was before the run; its card is read anew next time.
void keepBefore(const Write& w, SyncState& state) {
  if (!w.before) return;
  state.entries.push_back(*w.before);
  state.entries.back().etag.clear();
}

}  // namespace

bool applyWrites(carddav::AddressBook& book, std::vector<Write>& writes, SyncState& state) {
  bool changedMeanwhile = false;
  std::size_t done = 0;
  try {
    for (; done < writes.size(); ++done) {
      Write& w = writes[done];
      carddav::WriteStatus status = carddav::WriteStatus::Done;
      if (w.kind == Write::Remove) {
        status = book.remove(w.href, w.etag);
      } else {
        carddav::PutResult put = book.put(w.href, w.card, w.kind == Write::Update ? w.etag : "");
        status = put.status;
        if (w.after) w.after->etag = put.etag;
      }
      if (status == carddav::WriteStatus::Done && w.after) state.entries.push_back(*w.after);
      if (status != carddav::WriteStatus::Done) keepBefore(w, state);
      changedMeanwhile = changedMeanwhile || status != carddav::WriteStatus::Done;
    }
  } catch (...) {
    for (; done < writes.size(); ++done)
      keepBefore(writes[done], state);
    throw;
  }
  return changedMeanwhile;
}

std::string tokenAfterWrites(carddav::AddressBook& book, const std::string& token,
                             const std::vector<Write>& writes, SyncState& state) {
  if (token.empty()) return {};
  carddav::Listing since = book.list(token);
  std::set<std::string> written;
  for (const Write& w : writes) written.insert(w.href);
  if (since.complete) return {};
  for (const std::string& href : since.removed)
    if (!written.count(href)) return {};
  std::map<std::string, Entry*> entryAt;
  for (Entry& entry : state.entries) entryAt[entry.href] = &entry;
  for (const carddav::CardRef& ref : since.present) {
    auto entry = entryAt.find(ref.href);
    if (!written.count(ref.href) || entry == entryAt.end()) return {};
    if (!entry->second->etag.empty() && entry->second->etag != ref.etag) return {};
  }
  for (const carddav::CardRef& ref : since.present) entryAt[ref.href]->etag = ref.etag;
  return since.token;
}

}  // namespace mirvane::sync
