// The address book's cards as the merge needs them: every card with its
// fields, fetched only where the ETag differs from the state's.
#pragma once

#include <vector>

#include "carddav/address_book.h"
#include "sync/merge.h"
#include "sync/sync_state.h"

namespace mirvane::sync {

// Every card, from the state's where its ETag is unchanged since; `token`
// gets the server's new sync token. The cards' texts are not kept: only
// their fields. The state's hrefs are spelled as the listing's, and follow
// an address book that moved. Throws ServerError.
std::vector<ServerCard> serverCards(carddav::AddressBook& book, SyncState& state,
                                    std::string& token);

// Fetches the cards at `hrefs` whole, in place of those in `cards`; a card
// gone from the server meanwhile leaves `cards`. Throws ServerError.
void fetchWhole(carddav::AddressBook& book, const std::vector<std::string>& hrefs,
                std::vector<ServerCard>& cards);

// Does the writes, adding each contact's entry to `state` as the write
// went and marking each write done. Returns whether any write found the
// card changed meanwhile (412). When the server fails half-way, the
// entries of the writes not done are added as they were before the run,
// then the failure is thrown.
bool applyWrites(carddav::AddressBook& book, std::vector<Write>& writes, SyncState& state);

// The token to keep after this run's writes, all done: a token from after
// them when the changes since `token` are those writes alone, each with
// the ETag its write was known to give; else "", and the next run lists
// everything, since a card written and deleted by others since `token`
// may not be listed at all. Throws ServerError.
std::string tokenAfterWrites(carddav::AddressBook& book, const std::string& token,
                             const std::vector<Write>& writes, const SyncState& state);

}  // namespace mirvane::sync
