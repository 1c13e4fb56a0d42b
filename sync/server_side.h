// The address book as the run meets it: every card with its fields, each
// fetched at most once, then the writes the merge asks for, read back, and
// the sync token to keep.
#pragma once

#include <string>
#include <vector>

#include "carddav/address_book.h"
#include "sync/merge.h"
#include "sync/sync_state.h"

namespace mirvane::sync {

// Every card the address book holds now, and its sync token after the
// listing.
struct ServerListing {
  std::vector<ServerCard> cards;
  std::string token;
};

// Every card: from the state's where its ETag is unchanged since and the
// merge will not patch it, else fetched and read once, and kept whole only
// where the merge may patch it (PatchForecast of `book` and the state).
// The state's hrefs are spelled as the listing's, and follow an address
// book that moved. A card listed but not sent is marked missing. Throws
// ServerError.
ServerListing serverCards(carddav::AddressBook& dav, SyncState& state,
                          const std::vector<FieldTexts>& book);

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
WritesDone applyWrites(carddav::AddressBook& dav, std::vector<Write>& writes, SyncState& state);

// What the token a run keeps depends on.
struct RunEnd {
  const std::string& before;  // the state's, which the run listed from
  const std::string& listed;  // the listing's
  bool listAgain;             // something was held back or not sent
  const std::vector<Write>& writes;
  bool allWritten;  // every write done and read back as meant
};

// The sync token the next run lists from: the state's while something is
// to be listed again; the listing's after a run that wrote nothing; after
// writes all done, one from after them where the changes since the listing
// are those writes alone, each with the ETag its write was known to give;
// else "", and the next run lists everything, since a card written and
// deleted by others meanwhile may not be listed at all. Asks the server
// only in the last case. Throws ServerError.
std::string tokenToKeep(carddav::AddressBook& dav, const RunEnd& run, const SyncState& state);

}  // namespace mirvane::sync
