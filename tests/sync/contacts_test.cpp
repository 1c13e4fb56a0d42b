// Whole contacts coming and going: deletions and their guard, renames,
// the 100 limit, shared names.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

// Six contacts synced on both sides, so that deleting one trips no guard.
struct SyncedBook {
  // The merge's input. The constructor fills `book`, `entries` and `server` in the same order, so
  // index i names the same contact in all three until a drop shifts one list.
  MergeInput in;
  // Each card is made by `serverCard(name, …)`; the tests below rely on Anna's card sitting at
  // "/book/Anna.vcf" with ETag "e1". The book record is the card's own fields, and the entry marks
  // both sides as in step.
  SyncedBook() {
    // Six contacts: dropping one or even three stays within half of six, while four trips the
    // guard (see kGuards).
    for (std::string name : {"Anna", "Boris", "Vera", "Gleb", "Dina", "Egor"}) {
      ServerCard card = serverCard(name, contact(name, "1" + name, "", name + "@x.org"));
      in.book.push_back(*card.fields);
      in.entries.push_back(synced(card));
      in.server.push_back(card);
    }
  }
  // Erases by position, so later cards move down by one; calling dropFromServer(0) three times
  // removes the first three.
  void dropFromServer(std::size_t i) { in.server.erase(in.server.begin() + i); }
  // Same as dropFromServer, but for the book's records; the entries are left as they are, so the
  // merge sees a deletion.
  void dropFromBook(std::size_t i) { in.book.erase(in.book.begin() + i); }
};

// Sorts a copy so that two entry lists compare equal whatever order the merge left them in.
std::vector<Entry> byHref(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.href < b.href; });
  return entries;
}

// Counts the writes of one kind, for example the Remove writes that a guarded run must leave out.
std::size_t count(const MergeResult& r, Write::Kind kind) {
  return std::count_if(r.writes.begin(), r.writes.end(),
                       [kind](const Write& w) { return w.kind == kind; });
}

// Anna's card is gone, and her record matches the state, so the record is dropped: Boris moves to
// index 0, nothing is written and Anna's entry leaves the state.
TEST(Deletions, GoneFromTheServerUnchangedInTheBookLeavesTheBook) {
  SyncedBook s;
  s.dropFromServer(0);
  MergeResult r = run(s.in);
  EXPECT_EQ(r.book.size(), 5u);
  EXPECT_EQ(r.book[0][0], "Boris");
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.entries.size(), 5u);
}

// The Remove carries the ETag the state recorded ("e1"), and `before` holds the card as it was.
TEST(Deletions, GoneFromTheBookUnchangedOnTheServerIsDeletedThere) {
  SyncedBook s;
  s.dropFromBook(0);
  MergeResult r = run(s.in);
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].kind, Write::Remove);
  // The ETag comes from Anna's entry, which SyncedBook took from her card.
  EXPECT_EQ(r.writes[0].etag, "e1");
  EXPECT_TRUE(r.writes[0].before);  // kept if the delete fails
}

// Anna's card is gone from the server, but her book record's field 1 changed to "999" since the
// sync. The record wins: it is made again at its old href with the new value, and the book keeps
// all six.
TEST(Deletions, AnEditInTheBookBeatsADeleteOnTheServer) {
  SyncedBook s;
  s.dropFromServer(0);
  s.in.book[0][1] = "999";
  MergeResult r = run(s.in);
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].kind, Write::Create);
  EXPECT_EQ(r.writes[0].href, "/book/Anna.vcf");
  EXPECT_EQ((*cardFields(r.writes[0].card))[1], "999");
  EXPECT_EQ(r.book.size(), 6u);
}

// The server's card for Anna has a new ETag "e2" and a new number, and the book dropped her. The
// card wins: Anna comes back at the end of the book (index 5), and nothing is written to the
// server.
TEST(Deletions, AnEditOnTheServerBeatsADeleteInTheBook) {
  SyncedBook s;
  s.dropFromBook(0);
  s.in.server[0] = serverCard("Anna", contact("Anna", "999"), "e2");
  MergeResult r = run(s.in);
  EXPECT_TRUE(r.writes.empty());
  ASSERT_EQ(r.book.size(), 6u);
  EXPECT_EQ(r.book[5], contact("Anna", "999"));
}

// With neither side holding Anna, there is nothing to write, and only her entry is forgotten.
TEST(Deletions, GoneFromBothSidesLeavesTheState) {
  SyncedBook s;
  s.dropFromBook(0);
  s.dropFromServer(0);
  MergeResult r = run(s.in);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.entries.size(), 5u);
}

// One deletion-guard case: `what` labels it, the two drop counts say how many contacts each side
// loses, `force` is copied into `forceDelete`, and `held` says whether the guard should trip.
struct Guard {
  const char* what;
  std::size_t bookDrops, serverDrops;
  bool force;
  bool held;
};

class DeletionGuard : public ::testing::TestWithParam<Guard> {};

// A held run writes no Remove and leaves the entries as they came in. The book shows the book's
// own drops, but none of the server's. A run that goes through removes one card for each book
// drop.
TEST_P(DeletionGuard, HoldsEveryDeletionUnlessForced) {
  const Guard& g = GetParam();
  SyncedBook s;
  for (std::size_t i = 0; i < g.bookDrops; ++i) s.dropFromBook(0);
  // Book drops take from the front and server drops from the back, so while their sum stays at
  // most six they touch different contacts.
  for (std::size_t i = 0; i < g.serverDrops; ++i) s.dropFromServer(s.in.server.size() - 1);
  s.in.forceDelete = g.force;
  MergeResult r = run(s.in);
  EXPECT_EQ(r.heldDeletions.has_value(), g.held);
  EXPECT_EQ(count(r, Write::Remove), g.held ? 0u : g.bookDrops);
  // Worked case: "four from the server" (0, 4, held) leaves the book at 6; "half of six" (3, 0,
  // not held) writes 3 Removes and leaves 3 records.
  EXPECT_EQ(r.book.size(), g.held ? 6 - g.bookDrops : 6 - g.bookDrops - g.serverDrops);
  if (g.held) {
    EXPECT_EQ(byHref(r.entries), byHref(s.in.entries));
  }
}

// Three of six goes through and four of six is held, so the guard trips only above half. It also
// trips when either side is emptied. Forcing lets an emptied book through, with six Removes.
const Guard kGuards[] = {
    {"half of six", 3, 0, false, false},
    {"more than half of six", 4, 0, false, true},
    {"the book emptied", 6, 0, false, true},
    {"the server emptied", 0, 6, false, true},
    {"the book emptied and forced", 6, 0, true, false},
    {"four from the server", 0, 4, false, true},
};

INSTANTIATE_TEST_SUITE_P(Merge, DeletionGuard, ::testing::ValuesIn(kGuards), CaseName());

// One contact in the state and on the server, and an empty book. Its deletion is held even though
// it is a single card, and the held count is 1 on the server's side.
TEST(Deletions, TheOnlyContactIsNeverDeletedUnasked) {
  ServerCard card = serverCard("anna", contact("Anna", "1"));
  MergeInput in;
  in.entries = {synced(card)};
  in.server = {card};
  MergeResult r = run(in);
  EXPECT_TRUE(r.writes.empty());
  ASSERT_TRUE(r.heldDeletions);
  EXPECT_EQ(r.heldDeletions->server, 1u);
}

// Anna's card gains a PHOTO and an ADR line, which the book's fields do not hold, and the state is
// resynced to that card. Renaming her record then makes the merge patch that same card: one Update
// at her href keeps both lines and sets only the new name.
TEST(Renames, ARecordWithTheNumberOfAContactGoneFromTheBookPatchesItsCard) {
  SyncedBook s;
  std::string card = s.in.server[0].whole->text;
  card.insert(card.find("END:VCARD"), "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nADR:;;Main St;;;;\r\n");
  s.in.server[0] = serverCard("Anna", card);
  s.in.entries[0] = synced(s.in.server[0]);
  s.in.book[0][0] = "Anna Petrova";
  MergeResult r = run(s.in);
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].kind, Write::Update);
  EXPECT_EQ(r.writes[0].href, "/book/Anna.vcf");
  EXPECT_NE(r.writes[0].card.find("PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nADR:;;Main St;;;;\r\n"),
            std::string::npos);
  EXPECT_EQ((*cardFields(r.writes[0].card))[0], "Anna Petrova");
}

// Boris's entry and record are given Anna's number, then Anna is renamed and Boris is deleted from
// the book. The renamed record's number now points at two gone contacts, so no card is patched:
// one Create for the new name and a Remove for each old card.
TEST(Renames, ANumberSharedByTwoDeletedContactsMakesANewCard) {
  SyncedBook s;
  s.in.entries[1].book[1] = s.in.entries[0].book[1];
  s.in.book[1] = s.in.entries[1].book;
  s.in.book[0][0] = "Anna Petrova";
  s.in.book.erase(s.in.book.begin() + 1);
  MergeResult r = run(s.in);
  EXPECT_EQ(count(r, Write::Create), 1u);
  EXPECT_EQ(count(r, Write::Remove), 2u);
}

// No state: 98 records and 4 cards leave two free slots out of 100. Cards are taken in name order,
// so Alla and Mark fill slots 98 and 99, and Petr and Zoe stay server-only. Each of the 98 records
// gets a Create, and the two cards not taken stay in the state with `inBook` false.
TEST(Limit, NewCardsFillTheFreeSlotsInNameOrder) {
  MergeInput in;
  for (int i = 0; i < 98; ++i) in.book.push_back(contact("Book " + std::to_string(i)));
  for (std::string name : {"Zoe", "Mark", "Alla", "Petr"})
    in.server.push_back(serverCard(name, contact(name)));
  MergeResult r = run(in);
  ASSERT_EQ(r.book.size(), 100u);
  EXPECT_EQ(r.book[98][0], "Alla");
  EXPECT_EQ(r.book[99][0], "Mark");
  EXPECT_EQ(r.serverOnly, (std::vector<std::string>{"Petr", "Zoe"}));
  EXPECT_EQ(count(r, Write::Create), 98u);
  EXPECT_EQ(count(r, Write::Remove), 0u);
  int kept = std::count_if(r.entries.begin(), r.entries.end(), [](auto& e) { return !e.inBook; });
  EXPECT_EQ(kept, 2);
}

// No entries at all, so contacts pair by name. Anna's record gets the card's "3", and her card
// gets the record's "1" through one Update. Boris is created on the server and Vera is added to
// the book; nothing is removed.
TEST(LostState, MatchesByNameCopiesWhatASideLacksAndDeletesNothing) {
  MergeInput in;
  in.book = {contact("Anna", "1"), contact("Boris", "2")};
  in.server = {serverCard("anna", contact("Anna", "", "3")), serverCard("vera", contact("Vera"))};
  MergeResult r = run(in);
  EXPECT_EQ(r.book, (std::vector<FieldTexts>{contact("Anna", "1", "3"), contact("Boris", "2"),
                                             contact("Vera")}));
  EXPECT_EQ(count(r, Write::Update), 1u);
  EXPECT_EQ(count(r, Write::Create), 1u);
  EXPECT_EQ(count(r, Write::Remove), 0u);
}

// The card's e-mail is longer than the book stores. Taking it warns once, naming the contact and
// saying the value was cut.
TEST(Names, WhatTheBookCannotHoldOfACardItTakesIsWarnedOf) {
  MergeInput in;
  in.server = {serverCard("long", std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n"
                                              "EMAIL:a-very-long-address@mail.example.org\r\n"
                                              "END:VCARD\r\n"))};
  MergeResult r = run(in);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("Anna"), std::string::npos);
  EXPECT_NE(r.warnings[0].find("cut"), std::string::npos);
}

TEST(Names, ANameCutAtABlankIsTheBooksNameWithoutIt) {
  MergeInput in;
  in.book = {contact("Apple Computer", "1")};
  in.server = {serverCard("apple", contact("Apple Computer AG", "1"))};
  EXPECT_EQ((*in.server[0].fields)[Field::Name], "Apple Computer");
  MergeResult r = run(in);
  EXPECT_EQ(r.book, in.book);
  EXPECT_TRUE(r.writes.empty());
}

// A state and a book that an older program left with the blank its cut
// ended in: the name the book holds today is no rename for the phone.
TEST(Names, ABlankAnOlderCutLeftIsNoRename) {
  MergeInput in;
  in.server = {serverCard("apple", contact("Apple Computer AG", "1"))};
  in.entries = {synced(in.server[0])};
  // The entry's book and server names both end in the blank left by the older cut; the loop runs
  // once with a book name that has the blank and once with one that does not.
  in.entries[0].book[Field::Name] = in.entries[0].server[Field::Name] = "Apple Computer ";
  for (std::string book : {"Apple Computer ", "Apple Computer"}) {
    in.book = {contact(book, "1")};
    MergeResult r = run(in);
    EXPECT_TRUE(r.writes.empty()) << book;
    EXPECT_TRUE(r.changes.empty()) << book;
    // Either way the book comes out holding the name without the blank.
    EXPECT_EQ(r.book, (std::vector<FieldTexts>{contact("Apple Computer", "1")}));
  }
}

// The book's Anna pairs with the card that has her number, "1"; the second Anna ("3") is added as
// another record rather than merged, and the warning gives the count.
TEST(Names, SharedNamesAreKeptAndWarnedOf) {
  MergeInput in;
  in.book = {contact("Anna", "1")};
  in.server = {serverCard("a1", contact("Anna", "1")), serverCard("a3", contact("Anna", "3"))};
  MergeResult r = run(in);
  EXPECT_EQ(r.book.size(), 2u);
  EXPECT_TRUE(r.writes.empty());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("2 contacts are named \"Anna\""), std::string::npos);
}

// The book holds the first 100 of an address book of 105: a book saved
// empty deletes all the contacts that were in step, not most of the cards.
TEST(Deletions, TheGuardCountsTheContactsInStepNotTheCards) {
  MergeInput in;
  for (int i = 0; i < 105; ++i) {
    ServerCard card = serverCard("c" + std::to_string(i), contact("Card " + std::to_string(i)));
    in.entries.push_back(synced(card));
    // Only the first 100 entries are marked as in the book; the other five are server-only cards,
    // which an empty book does not count as deleted.
    in.entries.back().inBook = i < 100;
    in.server.push_back(card);
  }
  MergeResult r = run(in);
  ASSERT_TRUE(r.heldDeletions);
  // Both counts are 100, the contacts in step, not the 105 cards on the server.
  EXPECT_EQ(r.heldDeletions->server, 100u);
  EXPECT_EQ(r.heldDeletions->serverTotal, 100u);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_TRUE(r.book.empty());  // not filled with the cards the book had no room for
}

// A card the server listed but did not send is not a card the phone deleted.
TEST(NotSent, ALeavesItsContactAndIsAskedForAgain) {
  SyncedBook s;
  // A listed card without a body: Anna's href with a new ETag, flagged as missing. A second one,
  // never seen before, is listed the same way.
  s.in.server[0] = {.href = s.in.server[0].href, .etag = "e2", .missing = true};
  s.in.server.push_back({.href = "/book/new.vcf", .etag = "e1", .missing = true});
  MergeResult r = run(s.in);
  EXPECT_EQ(r.book, s.in.book);
  EXPECT_TRUE(r.writes.empty());
  // Nothing is held for the user, but the result asks for the list to be fetched again, and both
  // unsent hrefs are named.
  EXPECT_FALSE(r.asks());
  EXPECT_TRUE(r.listAgain());
  std::sort(r.notReturned.begin(), r.notReturned.end());
  EXPECT_EQ(r.notReturned, (std::vector<std::string>{"/book/Anna.vcf", "/book/new.vcf"}));
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[1].find("/book/Anna.vcf but did not send it"), std::string::npos);
  // Anna's entry is kept unchanged except for its ETag, which is cleared so that the next run
  // fetches her card again.
  Entry kept = s.in.entries[0];
  kept.etag.clear();
  EXPECT_EQ(byHref(r.entries)[0], kept);
}

// A phone that restored a backup deleted every card and made it again at a
// new href, with its own UID or a new one.
struct Restore {
  // Labels the case.
  const char* what;
  // Whether each restored card keeps its UID or gets "restored-" put before it.
  bool sameUid;
  bool bookEdit;  // the book changed a contact meanwhile
};

class RestoredPhone : public ::testing::TestWithParam<Restore> {};

// Every card is made again with ETag "e9" at "/book/1-<uid>.vcf". The merge must move each entry
// to the new href without a Create, a Remove or a tripped guard. A book edit becomes one Update to
// the moved card, carrying its new UID.
TEST_P(RestoredPhone, MovesEveryContactAndDoublesNothing) {
  const Restore& p = GetParam();
  SyncedBook s;
  for (ServerCard& card : s.in.server) {
    std::string uid = p.sameUid ? card.uid : "restored-" + card.uid;
    // `newCard` builds the card text from the old card's fields under the chosen UID.
    card = serverCard(uid, newCard(*card.fields, uid), "e9");
    card.href = "/book/1-" + uid + ".vcf";
  }
  if (p.bookEdit) s.in.book[0][Field::Tel] = "555";
  MergeResult r = run(s.in);
  EXPECT_FALSE(r.heldDeletions);
  EXPECT_EQ(count(r, Write::Create) + count(r, Write::Remove), 0u);
  EXPECT_EQ(r.book, s.in.book);
  ASSERT_EQ(count(r, Write::Update), p.bookEdit ? 1u : 0u);
  if (p.bookEdit) {
    EXPECT_EQ(r.writes[0].href, s.in.server[0].href);
    EXPECT_EQ(r.writes[0].after->uid, s.in.server[0].uid);
    EXPECT_EQ((*cardFields(r.writes[0].card))[Field::Tel], "555");
  }
  // Every entry now points at a new href; none keeps an old one.
  for (const Entry& entry : r.entries) EXPECT_TRUE(entry.href.starts_with("/book/1-"));
}

const Restore kRestores[] = {
    {"same UIDs", true, false},
    {"new UIDs", false, false},
    {"new UIDs and an edit in the book", false, true},
};

INSTANTIATE_TEST_SUITE_P(Merge, RestoredPhone, ::testing::ValuesIn(kRestores), CaseName());

// Held back, a moved contact is still known at its new href: the next run
// neither makes its old card again nor takes the new one for another contact.
TEST(RestoredPhone, AHeldConflictKeepsTheNewHref) {
  SyncedBook s;
  FieldTexts phone = *s.in.server[0].fields;
  phone[Field::Tel] = "777";
  s.in.server[0] = serverCard("restored", phone, "e9");
  s.in.book[0][Field::Tel] = "555";
  MergeResult r = run(s.in);
  ASSERT_EQ(r.conflicts.size(), 1u);
  EXPECT_EQ(r.entries.size(), 6u);
  EXPECT_EQ(byHref(r.entries)[0].href, "/book/Boris.vcf");
  EXPECT_EQ(byHref(r.entries).back().href, "/book/restored.vcf");
  EXPECT_TRUE(byHref(r.entries).back().inBook);
}

// Without a state, people of one name are told apart by their numbers;
// where nothing tells them apart they are not paired crosswise.
TEST(Names, NamesakesArePairedByTheirNumbersOrNotAtAll) {
  MergeInput in;
  in.book = {contact("Anna", "1"), contact("Anna", "2", "5")};
  in.server = {serverCard("a2", contact("Anna", "2")), serverCard("a1", contact("Anna", "1", "7"))};
  MergeResult r = run(in);
  EXPECT_TRUE(r.conflicts.empty());
  EXPECT_EQ(r.book,
            (std::vector<FieldTexts>{contact("Anna", "1", "7"), contact("Anna", "2", "5")}));

  // Second pass, with the same book: the cards' numbers "3" and "4" match neither record. Nothing
  // is paired, so each side gains the other's two Annas (two Creates, book of 4), and a warning
  // says they cannot be told apart.
  in.server = {serverCard("a3", contact("Anna", "3")), serverCard("a4", contact("Anna", "4"))};
  r = run(in);
  EXPECT_TRUE(r.conflicts.empty());
  EXPECT_EQ(r.book.size(), 4u);
  EXPECT_EQ(count(r, Write::Create), 2u);
  EXPECT_EQ(count(r, Write::Update), 0u);
  EXPECT_NE(r.warnings[0].find("cannot be told apart"), std::string::npos);
}

}  // namespace
}  // namespace mirvane::sync::test
