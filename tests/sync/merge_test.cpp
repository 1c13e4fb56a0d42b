#include "sync/merge.h"

#include <gtest/gtest.h>

#include "sync/patch_forecast.h"
#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

// One contact's fields as last synced and as each side holds them now.
struct History {
  const char* what;
  FieldTexts base;  // synced on both sides; an empty name: no state
  FieldTexts book;
  FieldTexts server;
  Prefer prefer;
  FieldTexts bookAfter;
  FieldTexts serverAfter;
  bool held;
};

const FieldTexts kAnna = contact("Anna", "111", "222", "a@x.org");

FieldTexts with(FieldTexts fields, Field field, std::string value) {
  fields[field] = std::move(value);
  return fields;
}

const FieldTexts kBookMobile = with(kAnna, Field::Mobile, "333");
const FieldTexts kServerMobile = with(kAnna, Field::Mobile, "444");
const FieldTexts kServerMail = with(kAnna, Field::E_mail, "b@x.org");
const FieldTexts kBoth = with(kBookMobile, Field::E_mail, "b@x.org");
const FieldTexts kNoState{};

const History kHistories[] = {
    {"nothing changed", kAnna, kAnna, kAnna, Prefer::None, kAnna, kAnna, false},
    {"book edit goes to the server", kAnna, kBookMobile, kAnna, Prefer::None, kBookMobile,
     kBookMobile, false},
    {"server edit comes to the book", kAnna, kAnna, kServerMobile, Prefer::None, kServerMobile,
     kServerMobile, false},
    {"different fields both kept", kAnna, kBookMobile, kServerMail, Prefer::None, kBoth, kBoth,
     false},
    {"same change on both sides", kAnna, kBookMobile, kBookMobile, Prefer::None, kBookMobile,
     kBookMobile, false},
    {"conflict changes neither side", kAnna, kBookMobile, kServerMobile, Prefer::None,
     kBookMobile, kServerMobile, true},
    {"conflict settled for the book", kAnna, kBookMobile, kServerMobile, Prefer::Ours,
     kBookMobile, kBookMobile, false},
    {"conflict settled for the server", kAnna, kBookMobile, kServerMobile, Prefer::Theirs,
     kServerMobile, kServerMobile, false},
    {"a field emptied in the book", kAnna, with(kAnna, Field::Tel, ""), kAnna, Prefer::None,
     with(kAnna, Field::Tel, ""), with(kAnna, Field::Tel, ""), false},
    {"no state: what one side lacks is copied", kNoState, contact("Anna", "111"),
     contact("Anna", "", "222"), Prefer::None, contact("Anna", "111", "222"),
     contact("Anna", "111", "222"), false},
    {"no state: two values are a conflict", kNoState, contact("Anna", "111"),
     contact("Anna", "999"), Prefer::None, contact("Anna", "111"), contact("Anna", "999"), true},
};

class FieldHistory : public ::testing::TestWithParam<History> {};

TEST_P(FieldHistory, EndsWithTheseFieldsOnBothSides) {
  const History& h = GetParam();
  MergeInput in;
  in.book = {h.book};
  in.server = {serverCard("anna", h.server, "e2")};
  if (!h.base[0].empty()) {
    Entry base = synced(serverCard("anna", h.base));
    in.entries = {base};
  }
  in.prefer = h.prefer;
  MergeResult r = run(in);

  ASSERT_EQ(r.book.size(), 1u);
  EXPECT_EQ(r.book[0], h.bookAfter);
  EXPECT_EQ(r.conflicts.size(), h.held ? 1u : 0u);
  bool serverChanges = h.serverAfter != h.server;
  ASSERT_EQ(r.writes.size(), serverChanges ? 1u : 0u);
  if (!serverChanges) return;
  const Write& w = r.writes[0];
  EXPECT_EQ(w.kind, Write::Update);
  EXPECT_EQ(w.etag, "e2");  // If-Match carries the ETag last seen
  EXPECT_EQ(cardFields(w.card), h.serverAfter);
  EXPECT_EQ(w.after->book, h.bookAfter);
  EXPECT_EQ(w.after->server, h.serverAfter);
}

INSTANTIATE_TEST_SUITE_P(Merge, FieldHistory, ::testing::ValuesIn(kHistories), CaseName());

// The card changed since, so its ETag is dropped: the next run reads it
// again even where a sync report does not list it.
TEST(Merge, AConflictKeepsTheStateAsItWasButForTheEtag) {
  Entry base = synced(serverCard("anna", kAnna));
  MergeInput in;
  in.book = {kBookMobile};
  in.entries = {base};
  in.server = {serverCard("anna", kServerMobile, "e2")};
  MergeResult r = run(in);
  ASSERT_EQ(r.entries.size(), 1u);
  base.etag.clear();
  EXPECT_EQ(r.entries[0], base);
  ASSERT_EQ(r.conflicts.size(), 1u);
  EXPECT_EQ(r.conflicts[0].name, "Anna");
  EXPECT_EQ(r.conflicts[0].field, Field::Mobile);
  EXPECT_EQ(r.conflicts[0].book, "333");
  EXPECT_EQ(r.conflicts[0].server, "444");
}

// A write refused with 412 leaves its contact to the next round, where
// what the book took from the card is in step, and the book's own edit
// still goes to the server: no conflict the user never made.
TEST(Merge, AFailedWriteLeavesWhatTheBookTookInStep) {
  MergeInput in;
  in.entries = {synced(serverCard("anna", kAnna))};
  in.book = {with(kAnna, Field::E_mail, "b@x.org")};
  in.server = {serverCard("anna", kServerMobile, "e2")};
  MergeResult r = run(in);
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].before->book, kServerMobile);
  EXPECT_EQ(r.writes[0].before->server, kServerMobile);
}

// The state keeps no cards, and a run keeps whole only the cards it may
// patch: each is told from the book and the state before any is fetched.
struct Forecast {
  const char* what;
  std::vector<FieldTexts> book;
  bool inBook;              // the state keeps Anna's card in the book, else on the server only
  std::string href;         // of the card asked about
  std::string uid;
  FieldTexts card;
  bool mayPatch;
};

const Forecast kForecasts[] = {
    {"its record edited", {kBookMobile}, true, "/book/anna.vcf", "anna", kAnna, true},
    {"its record as synced", {kAnna}, true, "/book/anna.vcf", "anna", kServerMobile, false},
    {"its record deleted", {}, true, "/book/anna.vcf", "anna", kAnna, false},
    {"edited, then made again elsewhere with its UID", {kBookMobile}, true, "/book/new.vcf",
     "anna", contact("Anna K"), true},
    {"edited, then made again elsewhere with its name", {kBookMobile}, true, "/book/new.vcf",
     "other", kAnna, true},
    {"another name, its record as synced", {kAnna}, true, "/book/boris.vcf", "boris",
     contact("Boris"), false},
    {"a new record of its name, other fields", {kAnna, contact("Boris", "1")}, true,
     "/book/boris.vcf", "boris", contact("Boris", "2"), true},
    {"a new record of its name, the same fields", {kAnna, contact("Boris", "1")}, true,
     "/book/boris.vcf", "boris", contact("Boris", "1"), false},
    {"on the server only, a new record of its name", {kBookMobile}, false, "/book/anna.vcf",
     "anna", kAnna, true},
};

class PatchForecasts : public ::testing::TestWithParam<Forecast> {};

TEST_P(PatchForecasts, TellTheCardsToKeepWhole) {
  const Forecast& f = GetParam();
  ServerCard anna = serverCard("anna", kAnna);
  Entry entry = synced(anna);
  entry.inBook = f.inBook;
  EXPECT_EQ(PatchForecast({.book = f.book, .entries = {entry}}).mayPatch(f.href, f.uid, f.card),
            f.mayPatch);
}

INSTANTIATE_TEST_SUITE_P(Merge, PatchForecasts, ::testing::ValuesIn(kForecasts), CaseName());

// Without the state, a card is patched only where the book holds a record
// of its name with other fields.
TEST(Merge, WithoutAStateOnlyARecordOfTheNameCallsForACard) {
  const PatchForecast forecast({.book = {kBookMobile}});
  EXPECT_TRUE(forecast.mayPatch("/book/a.vcf", "a", kAnna));
  EXPECT_FALSE(forecast.mayPatch("/book/a.vcf", "a", kBookMobile));
  EXPECT_FALSE(forecast.mayPatch("/book/b.vcf", "b", contact("Boris")));
}

// A card the reader cannot make a contact of is no card emptied by the
// phone: the book's contact is neither blanked nor deleted, kept or not.
TEST(Merge, AnUnreadableCardChangesNothing) {
  const std::string empty = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:anna\r\nEND:VCARD\r\n";
  for (const std::vector<FieldTexts>& book : {std::vector<FieldTexts>{kAnna}, {}}) {
    MergeInput in;
    in.book = book;
    in.entries = {synced(serverCard("anna", kAnna))};
    in.server = {serverCard("anna", empty, "e2")};
    MergeResult r = run(in);
    EXPECT_EQ(r.book, book);
    EXPECT_TRUE(r.writes.empty());
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("/book/anna.vcf cannot be read"), std::string::npos);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].etag, "");  // read again next time
  }
}

}  // namespace
}  // namespace mirvane::sync::test
