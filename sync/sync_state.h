// The sync state beside the book, BOOK.sync: where the book syncs to and
// each contact as the last sync left it. It holds no password.
//
// A UTF-8 text file of lines, each a key and values separated by tabs; in
// values a backslash escapes itself ("\\"), a tab ("\t"), a line feed
// ("\n") and a carriage return ("\r"):
//
//   mirvane-sync state	3
//   url	URL                  as given on the first run
//   collection	URL           the address book found from it, or where it moved
//                            for good; empty when the login may not go there
//   user	NAME
//   password-command	CMD
//   ca-file	FILE
//   token	TOKEN             the server's sync token, or empty
//   challenge	ORIGIN	REALM   an origin (scheme://host:port) that asked for a
//                            Basic login in that realm and took it, where
//                            the login may go; none or several
//   contact	HREF	ETAG	UID	IN-BOOK   IN-BOOK is 1, or 0 for a card kept on
//                                         the server only
//   book	NAME	MOBILE	TEL	E-MAIL	MESSENGER	FAX   as the book held them
//   server	NAME	MOBILE	TEL	E-MAIL	MESSENGER	FAX   as read from the card
//   end	COUNT               the number of contacts: a file without it was cut
//
// The seven settings lines come first, in this order, then the challenges,
// then each contact's three lines, then the end. Version 2 had no
// challenges, and version 1, before it, kept each card whole in a fourth
// line of each contact ("card	CARD") and had no end line; both are still
// read. A file that breaks any of these rules is no
// whole state: only its settings, where they are whole, are kept. A state
// of a later version, which a newer program wrote, is neither read nor
// replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "carddav/challenge.h"
#include "storage/env.h"
#include "sync/entry.h"

namespace mirvane::sync {

// The version this program writes, and the latest it reads.
constexpr std::size_t kStateVersion = 3;

struct SyncState {
  std::string url;
  std::string collection;
  std::string user;
  std::string passwordCommand;
  std::string caFile;
  std::string token;
  std::vector<carddav::Challenge> challenges;
  std::vector<Entry> entries;

  friend bool operator==(const SyncState&, const SyncState&) = default;
};

std::string encodeState(const SyncState& state);

// Nothing for a text that is not a whole state.
std::optional<SyncState> decodeState(std::string_view text);

// "Mirvane.bin" -> "Mirvane.bin.sync".
std::string statePath(const std::string& bookPath);

struct StateFile {
  // Nothing when the file is missing. A state that is not whole keeps only
  // its settings, with no token and no contacts.
  std::optional<SyncState> state;
  bool broken = false;  // present but not a whole state: warn
  std::size_t newerVersion = 0;  // the version of a newer program's state, not read
};

StateFile loadState(const std::string& path, Env& env = Env::posix());

// The book's safe save, the file readable by its owner only. Throws IoError.
void saveState(const SyncState& state, const std::string& path);

}  // namespace mirvane::sync
