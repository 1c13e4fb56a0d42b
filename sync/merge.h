// The merge of the book and the server's cards against the state of the
// last sync. No Qt and no network: the caller lists and fetches the cards,
// then does the writes that the result asks for.
//
// The book is "ours" and the server "theirs" to the per-field merge.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/card_reading.h"
#include "merge/field_merge.h"
#include "sync/entry.h"

namespace mirvane::sync {

// A card's text with its reading, which a patch of it follows.
struct WholeCard {
  std::string text;
  CardReading reading;
};

struct ServerCard {
  std::string href;
  std::string etag;
  std::string uid;
  std::optional<WholeCard> whole;    // where the merge may patch it (patch_forecast.h)
  std::optional<FieldTexts> fields;  // nothing for a card that cannot be read
  std::vector<std::string> notes;  // what reading it said, for a card read in this run
  bool missing = false;            // listed, but the server did not send it
};

struct MergeInput {
  std::vector<FieldTexts> book;     // in slot order
  std::vector<Entry> entries;       // empty: no state, contacts are matched by name
  std::vector<ServerCard> server;   // every card the collection holds now
  std::string collectionPath;       // where new cards go, ending in "/"
  Prefer prefer = Prefer::None;
  bool forceDelete = false;
};

enum class Side { Book, Server };

// A line of the run's output: "+ server  Анна (mobile)".
struct ChangeLine {
  char sign;  // '+', '~' or '-'
  Side side;
  std::string name;
  std::string detail;  // the changed fields, for '~'
};

// A request to the server. Once it succeeded, `after` (if any) joins the
// state; if it failed, `before` (if any) stays, so the next run sees the
// contact as this run found it.
struct Write {
  enum Kind { Create, Update, Remove } kind;
  std::string href;
  std::string etag;  // If-Match, for Update and Remove
  std::string card;  // the body, for Create and Update
  ChangeLine line;   // said once the write is done
  std::optional<Entry> after;
  std::optional<Entry> before;
  bool done = false;
};

// The same field changed differently on both sides: neither is changed.
struct Conflict {
  std::string name;
  Field field;
  std::string book, server;
};

// The deletions the guard held back: so many of so many on each side.
struct HeldDeletions {
  std::size_t book, bookTotal, server, serverTotal;
};

struct MergeResult {
  std::vector<FieldTexts> book;        // the book to save
  std::vector<Entry> entries;          // the state, apart from the writes' contacts
  std::vector<Write> writes;
  std::vector<ChangeLine> changes;     // in the book
  std::vector<std::string> warnings;
  std::vector<Conflict> conflicts;     // left for the user, as are held deletions: exit 4
  std::optional<HeldDeletions> heldDeletions;
  std::vector<std::string> serverOnly;  // names of the cards that found no room in the book
  std::vector<std::string> notReturned;  // cards listed but not sent: listed again next run

  bool asks() const { return !conflicts.empty() || heldDeletions; }
  // What was held back or not sent must be listed again by the next run.
  bool listAgain() const { return asks() || !notReturned.empty(); }
};

// Both sides and the state in the book's own form, as the merge compares
// them: a text the book cut is the same text however the program that
// stored it ended the cut, and never goes to the phone as an edit.
MergeInput inTheBooksForm(MergeInput in);

// `newUid` gives each new card its UID.
MergeResult merge(const MergeInput& input, const std::function<std::string()>& newUid);

}  // namespace mirvane::sync
