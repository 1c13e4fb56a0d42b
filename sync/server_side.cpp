#include "sync/server_side.h"

#include <map>
#include <optional>
#include <set>

#include "exchange/card_reading.h"
#include "sync/fetched_card.h"
#include "sync/field_label.h"

namespace mirvane::sync {
namespace {

// A card the state knows at this ETag, as the state knows it.
ServerCard keptCard(const Entry& entry, const std::string& etag) {
  return {.href = entry.href, .etag = etag, .uid = entry.uid, .fields = entry.server};
}

// A card the server listed and then did not send, gone meanwhile or not:
// the merge leaves its contact as it is.
ServerCard notSent(const std::string& href, const std::string& etag) {
  return {.href = href, .etag = etag, .missing = true};
}

// A weak ETag does not tell two versions of a card apart byte for byte.
bool strong(const std::string& etag) { return !etag.empty() && !etag.starts_with("W/"); }

// href -> ETag, as the server has them now.
std::map<std::string, std::string> etagsNow(const carddav::Listing& listing,
                                            const SyncState& state) {
  std::map<std::string, std::string> etagOf;
  if (!listing.complete)
    for (const Entry& entry : state.entries) etagOf[entry.href] = entry.etag;
  for (const std::string& href : listing.removed) etagOf.erase(href);
  for (const carddav::CardRef& ref : listing.present) etagOf[ref.href] = ref.etag;
  return etagOf;
}

}  // namespace

ServerListing serverCards(carddav::AddressBook& dav, SyncState& state,
                          const std::vector<FieldTexts>& book) {
  carddav::Listing listing = dav.list(state.token);
  for (Entry& entry : state.entries) entry.href = dav.member(entry.href);
  const PatchForecast forecast({.book = book, .entries = state.entries});
  std::map<std::string, const Entry*> known;
  for (const Entry& entry : state.entries) known[entry.href] = &entry;
  const std::map<std::string, std::string> etagOf = etagsNow(listing, state);

  ServerListing out{.token = listing.token};
  std::vector<std::string> wanted;
  for (const auto& [href, etag] : etagOf) {
    auto entry = known.find(href);
    const Entry* kept = entry == known.end() ? nullptr : entry->second;
    if (kept && !etag.empty() && kept->etag == etag &&
        !forecast.mayPatch(href, kept->uid, kept->server))
      out.cards.push_back(keptCard(*kept, etag));
    else
      wanted.push_back(href);
  }
  std::set<std::string> sent;
  dav.fetch(wanted, [&](carddav::FetchedCard fetched) {
    sent.insert(fetched.href);
    out.cards.push_back(
        fetchedCard(std::move(fetched.href), std::move(fetched.etag), std::move(fetched.card),
                    forecast));
  });
  for (const std::string& href : wanted)
    if (!sent.count(href)) out.cards.push_back(notSent(href, etagOf.at(href)));
  return out;
}

namespace {

// The contact as it was before the run; its card is read anew next time.
void keepBefore(const Write& w, SyncState& state) {
  if (!w.before) return;
  state.entries.push_back(*w.before);
  state.entries.back().etag.clear();
}

carddav::WriteStatus apply(carddav::AddressBook& dav, const Write& w) {
  if (w.kind == Write::Remove) return dav.remove(w.href, w.etag);
  return dav.put(w.href, w.card, w.kind == Write::Update ? w.etag : "");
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
WritesDone checkWritten(carddav::AddressBook& dav, const std::vector<Write>& writes,
                        SyncState& state) {
  std::vector<std::string> hrefs;
  for (const Write& w : writes)
    if (w.done && w.after) hrefs.push_back(w.href);
  std::map<std::string, Stored> stored;
  if (!hrefs.empty())
    dav.fetch(hrefs, [&](carddav::FetchedCard card) {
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

WritesDone applyWrites(carddav::AddressBook& dav, std::vector<Write>& writes, SyncState& state) {
  bool changedMeanwhile = false;
  std::size_t done = 0;
  try {
    for (; done < writes.size(); ++done) {
      Write& w = writes[done];
      w.done = apply(dav, w) == carddav::WriteStatus::Done;
      if (w.done && w.after) state.entries.push_back(*w.after);
      if (!w.done) keepBefore(w, state);
      changedMeanwhile = changedMeanwhile || !w.done;
    }
  } catch (...) {
    for (; done < writes.size(); ++done) keepBefore(writes[done], state);
    throw;
  }
  WritesDone checked = checkWritten(dav, writes, state);
  checked.readAgain = checked.readAgain || changedMeanwhile;
  return checked;
}

namespace {

// A token from after the writes, where the changes since `listed` are
// those writes alone, each with the ETag its write was known to give.
std::string tokenAfterWrites(carddav::AddressBook& dav, const std::string& listed,
                             const std::vector<Write>& writes, const SyncState& state) {
  carddav::Listing since = dav.list(listed);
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

}  // namespace

std::string tokenToKeep(carddav::AddressBook& dav, const RunEnd& run, const SyncState& state) {
  if (run.listAgain) return run.before;
  if (run.writes.empty()) return run.listed;
  if (!run.allWritten || run.listed.empty()) return {};
  return tokenAfterWrites(dav, run.listed, run.writes, state);
}

}  // namespace mirvane::sync
