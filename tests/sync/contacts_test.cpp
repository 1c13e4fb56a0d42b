// Whole contacts coming and going: deletions and their guard, renames,
// the 100 limit, shared names.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

// Six contacts synced on both sides, so that deleting one trips no guard.
struct SyncedBook {
  MergeInput in;
  SyncedBook() {
    for (std::string name : {"Anna", "Boris", "Vera", "Gleb", "Dina", "Egor"}) {
      ServerCard card = serverCard(name, contact(name, "1" + name, "", name + "@x.org"));
      in.book.push_back(*card.fields);
      in.entries.push_back(synced(card));
      in.server.push_back(card);
    }
  }
  void dropFromServer(std::size_t i) { in.server.erase(in.server.begin() + i); }
  void dropFromBook(std::size_t i) { in.book.erase(in.book.begin() + i); }
};

std::vector<Entry> byHref(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.href < b.href; });
  return entries;
}

std::size_t count(const MergeResult& r, Write::Kind kind) {
  return std::count_if(r.writes.begin(), r.writes.end(),
                       [kind](const Write& w) { return w.kind == kind; });
}

TEST(Deletions, GoneFromTheServerUnchangedInTheBookLeavesTheBook) {
  SyncedBook s;
  s.dropFromServer(0);
  MergeResult r = run(s.in);
  EXPECT_EQ(r.book.size(), 5u);
  EXPECT_EQ(r.book[0][0], "Boris");
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.entries.size(), 5u);
}

TEST(Deletions, GoneFromTheBookUnchangedOnTheServerIsDeletedThere) {
  SyncedBook s;
  s.dropFromBook(0);
  MergeResult r = run(s.in);
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].kind, Write::Remove);
  EXPECT_EQ(r.writes[0].etag, "e1");
  EXPECT_TRUE(r.writes[0].before);  // kept if the delete fails
}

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

TEST(Deletions, AnEditOnTheServerBeatsADeleteInTheBook) {
  SyncedBook s;
  s.dropFromBook(0);
  s.in.server[0] = serverCard("Anna", contact("Anna", "999"), "e2");
  MergeResult r = run(s.in);
  EXPECT_TRUE(r.writes.empty());
  ASSERT_EQ(r.book.size(), 6u);
  EXPECT_EQ(r.book[5], contact("Anna", "999"));
}

TEST(Deletions, GoneFromBothSidesLeavesTheState) {
  SyncedBook s;
  s.dropFromBook(0);
  s.dropFromServer(0);
  MergeResult r = run(s.in);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.entries.size(), 5u);
}

struct Guard {
  const char* what;
  std::size_t bookDrops, serverDrops;
  bool force;
  bool held;
};

class DeletionGuard : public ::testing::TestWithParam<Guard> {};

TEST_P(DeletionGuard, HoldsEveryDeletionUnlessForced) {
  const Guard& g = GetParam();
  SyncedBook s;
  for (std::size_t i = 0; i < g.bookDrops; ++i) s.dropFromBook(0);
  for (std::size_t i = 0; i < g.serverDrops; ++i) s.dropFromServer(s.in.server.size() - 1);
  s.in.forceDelete = g.force;
  MergeResult r = run(s.in);
  EXPECT_EQ(r.heldDeletions.has_value(), g.held);
  EXPECT_EQ(count(r, Write::Remove), g.held ? 0u : g.bookDrops);
  EXPECT_EQ(r.book.size(), g.held ? 6 - g.bookDrops : 6 - g.bookDrops - g.serverDrops);
  if (g.held) {
    EXPECT_EQ(byHref(r.entries), byHref(s.in.entries));
  }
}

const Guard kGuards[] = {
    {"half of six", 3, 0, false, false},
    {"more than half of six", 4, 0, false, true},
    {"the book emptied", 6, 0, false, true},
    {"the server emptied", 0, 6, false, true},
    {"the book emptied and forced", 6, 0, true, false},
    {"four from the server", 0, 4, false, true},
};

INSTANTIATE_TEST_SUITE_P(Merge, DeletionGuard, ::testing::ValuesIn(kGuards), CaseName());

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

TEST(Renames, ARecordWithTheNumberOfAContactGoneFromTheBookPatchesItsCard) {
  SyncedBook s;
  std::string card = s.in.server[0].card;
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

TEST(Limit, NewCardsFillTheFreeSlotsInNameOrder) {
  MergeInput in;
  for (int i = 0; i < 98; ++i) in.book.push_back(contact("Book " + std::to_string(i)));
  for (std::string name : {"Zoe", "Mark", "Alla", "Petr"})
    in.server.push_back(serverCard(name, contact(name)));
  MergeResult r = run(in);
  ASSERT_EQ(r.book.size(), 100u);
  EXPECT_EQ(r.book[98][0], "Alla");
  EXPECT_EQ(r.book[99][0], "Mark");
  EXPECT_EQ(r.serverOnly, 2);
  EXPECT_EQ(count(r, Write::Create), 98u);
  EXPECT_EQ(count(r, Write::Remove), 0u);
  int kept = std::count_if(r.entries.begin(), r.entries.end(), [](auto& e) { return !e.inBook; });
  EXPECT_EQ(kept, 2);
}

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

}  // namespace
}  // namespace mirvane::sync::test
