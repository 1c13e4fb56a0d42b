// The address book's cards as the merge needs them: every card with its
// fields, fetched only where the ETag differs from the state's.
#pragma once

#include <string>
#include <vector>

#include "carddav/address_book.h"
#include "sync/merge.h"
#include "sync/sync_state.h"

namespace mirvane::sync {

// Every card, from the state's where its ETag is unchanged since; `token`
// gets the server's new sync token. The cards' texts are not kept: only
// their fields. The state's hrefs are spelled as the listing's, and follow
// an address book that moved. A card listed but not sent is marked
// missing. Throws ServerError.
std::vector<ServerCard> serverCards(carddav::AddressBook& book, SyncState& state,
                                    std::string& token);

// Fetches the cards at `hrefs` whole, in place of those in `cards`; a card
// the server does not send is marked missing. Throws ServerError.
void fetchWhole(carddav::AddressBook& book, const std::vector<std::string>& hrefs,
                std::vector<ServerCard>& cards);

// What a run's writes leave to say and to do.
struct WritesDone {
  // A card changed meanwhile (412), or holds other than was written:
  // another round reads it and merges again.
  bool readAgain = false;
  // Each field of a card written that the server holds otherwise, naming
  // the contact and what the phone now shows.
  std::vector<std::string> keptOtherwise;
};

// Does the writes, adding each contact's entry to `state` as the write
// went and marking each write done, then reads the cards written back at
// once: an entry gets its card's ETag only where the card holds the fields
// meant, else the card is read again. When the server fails half-way, the
// entries of the writes not done are added as they were before the run,
// then the failure is thrown.
WritesDone applyWrites(carddav::AddressBook& book, std::vector<Write>& writes, SyncState& state);

// The token to keep after this run's writes, all done: a token from after
// them when the changes since `token` are those writes alone, each with
// the ETag its write was known to give; else "", and the next run lists
// everything, since a card written and deleted by others since `token`
// may not be listed at all. Throws ServerError.
std::string tokenAfterWrites(carddav::AddressBook& book, const std::string& token,
                             const std::vector<Write>& writes, const SyncState& state);

}  // namespace mirvane::sync
