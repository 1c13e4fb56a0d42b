#include "sync/server_side.h"

#include <map>
#include <optional>
#include <set>

#include "sync/card_fields.h"
#include "sync/card_patch.h"

namespace mirvane::sync {
namespace {

ServerCard readCard(carddav::FetchedCard& fetched) {
  ServerCard read{
      fetched.href, fetched.etag, cardUid(fetched.card), std::move(fetched.card), {}, {}};
  read.fields = cardFields(read.card, &read.notes);
  return read;
}

// A card the server listed and then did not send, gone meanwhile or not:
// the merge leaves its contact as it is.
ServerCard notSent(const std::string& href, const std::string& etag) {
  return {.href = href, .etag = etag, .missing = true};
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
  std::set<std::string> sent;
  book.fetch(wanted, [&](carddav::FetchedCard fetched) {
    sent.insert(fetched.href);
    cards.push_back(readCard(fetched));
    std::string().swap(cards.back().card);  // clear() would keep its capacity
  });
  for (const std::string& href : wanted)
    if (!sent.count(href)) cards.push_back(notSent(href, etagOf[href]));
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
  for (ServerCard& card : cards) {
    if (auto f = fetched.find(card.href); f != fetched.end())
      card = std::move(f->second);
    else if (asked.count(card.href))
      card = notSent(card.href, card.etag);
  }
}

namespace {

// The contact as it was before the run; its card is read anew next time.
void keepBefore(const Write& w, SyncState& state) {
  if (!w.before) return;
  state.entries.push_back(*w.before);
  state.entries.back().etag.clear();
}

carddav::WriteStatus apply(carddav::AddressBook& book, const Write& w) {
  if (w.kind == Write::Remove) return book.remove(w.href, w.etag);
  return book.put(w.href, w.card, w.kind == Write::Update ? w.etag : "");
}

// A card as the server keeps it after the write.
struct Stored {
  std::string etag;
  std::optional<FieldTexts> fields;
};

std::vector<std::string> differences(const Write& w, const FieldTexts& sent, const Stored& stored) {
  const std::string contact = contactLabel(w.line.name, 0);
  if (!stored.fields)
    return {contact + ": the server keeps the card " + w.href +
            " so that it cannot be read as a contact"};
  std::vector<std::string> lines;
  for (Field f : kFields)
    if ((*stored.fields)[f] != sent[f])
      lines.push_back(contact + ": the phone now shows " + std::string(fieldLabel(f)) + " " +
                      quotedText((*stored.fields)[f]) + ", not " + quotedText(sent[f]) +
                      " as written");
  return lines;
}

// The cards written, read back in one go. A server may keep other than it
// was sent (Radicale re-serialises, others rewrite), and its reply to the
// write may give an ETag or not: only the card itself shows what it
// holds. Its ETag is the entry's only while it holds the fields meant;
// a card that cannot hold them, or is gone, is read again next time.
WritesDone checkWritten(carddav::AddressBook& book, const std::vector<Write>& writes,
                        SyncState& state) {
  std::vector<std::string> hrefs;
  for (const Write& w : writes)
    if (w.done && w.after) hrefs.push_back(w.href);
  std::map<std::string, Stored> stored;
  if (!hrefs.empty())
    book.fetch(hrefs, [&](carddav::FetchedCard card) {
      stored[card.href] = {card.etag, cardFields(card.card)};
    });
  std::map<std::string, Entry*> entryAt;
  for (Entry& entry : state.entries) entryAt[entry.href] = &entry;
  WritesDone done;
  for (const Write& w : writes) {
    auto card = stored.find(w.href);
    if (!w.done || !w.after || card == stored.end()) continue;
    std::optional<FieldTexts> sent = cardFields(w.card);
    if (card->second.fields != sent) {
      std::vector<std::string> lines = differences(w, sent.value_or(FieldTexts{}), card->second);
      done.keptOtherwise.insert(done.keptOtherwise.end(), lines.begin(), lines.end());
      done.readAgain = true;
    } else if (sent == w.after->server && strong(card->second.etag)) {
      entryAt.at(w.href)->etag = card->second.etag;
    }
  }
  return done;
}

}  // namespace

WritesDone applyWrites(carddav::AddressBook& book, std::vector<Write>& writes, SyncState& state) {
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
    for (; done < writes.size(); ++done) keepBefore(writes[done], state);
    throw;
  }
  WritesDone checked = checkWritten(book, writes, state);
  checked.readAgain = checked.readAgain || changedMeanwhile;
  return checked;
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
