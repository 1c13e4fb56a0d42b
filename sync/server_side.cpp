#include "sync/server_side.h"

#include <map>
#include <set>

#include "sync/card_fields.h"
#include "sync/card_patch.h"

namespace mirvane::sync {
namespace {

ServerCard readCard(carddav::FetchedCard& fetched) {
  ServerCard read{fetched.href, fetched.etag, cardUid(fetched.card), std::move(fetched.card), {}, {}};
  read.fields = cardFields(read.card, &read.notes);
  return read;
}

// A weak ETag does not tell two versions of a card apart byte for byte.
bool strong(const std::string& etag) { return !etag.empty() && !etag.starts_with("W/"); }

}  // namespace

std::vector<ServerCard> serverCards(carddav::AddressBook& book, SyncState& state,
                                    std::string& token) {
  carddav::Listing listing = book.list(state.token);
  for (Entry& entry : state.entries) entry.href = book.member(entry.href);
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
      cards.push_back({href, etag, entry->second->uid, {}, entry->second->server, {}});
    } else {
      wanted.push_back(href);
    }
  }
  book.fetch(wanted, [&](carddav::FetchedCard fetched) {
    cards.push_back(readCard(fetched));
    cards.back().card.clear();
  });
  token = listing.token;
  return cards;
}

void fetchWhole(carddav::AddressBook& book, const std::vector<std::string>& hrefs,
                std::vector<ServerCard>& cards) {
  std::map<std::string, ServerCard> fetched;
  book.fetch(hrefs, [&](carddav::FetchedCard card) {
    std::string href = card.href;
    fetched.insert_or_assign(href, readCard(card));
  });
  std::set<std::string> asked(hrefs.begin(), hrefs.end());
  std::erase_if(cards, [&](const ServerCard& c) { return asked.count(c.href) && !fetched.count(c.href); });
  for (ServerCard& card : cards)
    if (auto f = fetched.find(card.href); f != fetched.end()) card = std::move(f->second);
}

namespace {

// The contact as it was before the run; its card is read anew next time.
void keepBefore(const Write& w, SyncState& state) {
  if (!w.before) return;
  state.entries.push_back(*w.before);
  state.entries.back().etag.clear();
}

// The ETag of the card as this write left it. Where the reply gave none
// (a server that altered the card it was sent may not), the card is read
// back at once: its ETag is ours only while it holds the fields we meant,
// else another client changed it meanwhile and it is read again next time.
// A card that cannot hold what was meant is read again next time too.
std::string writtenEtag(carddav::AddressBook& book, const Write& w, const std::string& replied) {
  if (cardFields(w.card) != w.after->server) return {};
  if (strong(replied)) return replied;
  std::string etag;
  book.fetch({w.href}, [&](carddav::FetchedCard card) {
    if (strong(card.etag) && cardFields(card.card) == w.after->server) etag = card.etag;
  });
  return etag;
}

carddav::WriteStatus apply(carddav::AddressBook& book, Write& w) {
  if (w.kind == Write::Remove) return book.remove(w.href, w.etag);
  carddav::PutResult put = book.put(w.href, w.card, w.kind == Write::Update ? w.etag : "");
  if (put.status == carddav::WriteStatus::Done && w.after)
    w.after->etag = writtenEtag(book, w, put.etag);
  return put.status;
}

}  // namespace

bool applyWrites(carddav::AddressBook& book, std::vector<Write>& writes, SyncState& state) {
  bool changedMeanwhile = false;
  std::size_t done = 0;
  try {
    for (; done < writes.size(); ++done) {
      Write& w = writes[done];
      w.done = apply(book, w) == carddav::WriteStatus::Done;
      if (w.done && w.after) state.entries.push_back(*w.after);
      if (!w.done) keepBefore(w, state);
      changedMeanwhile = changedMeanwhile || !w.done;
    }
  } catch (...) {
    for (; done < writes.size(); ++done)
      keepBefore(writes[done], state);
    throw;
  }
  return changedMeanwhile;
}

std::string tokenAfterWrites(carddav::AddressBook& book, const std::string& token,
                             const std::vector<Write>& writes, const SyncState& state) {
  if (token.empty()) return {};
  carddav::Listing since = book.list(token);
  if (since.complete) return {};
  std::set<std::string> written;
  for (const Write& w : writes) written.insert(w.href);
  for (const std::string& href : since.removed)
    if (!written.count(href)) return {};
  std::map<std::string, const Entry*> entryAt;
  for (const Entry& entry : state.entries) entryAt[entry.href] = &entry;
  for (const carddav::CardRef& ref : since.present) {
    auto entry = entryAt.find(ref.href);
    if (!written.count(ref.href) || entry == entryAt.end() || entry->second->etag.empty() ||
        entry->second->etag != ref.etag)
      return {};
  }
  return since.token;
}

}  // namespace mirvane::sync
