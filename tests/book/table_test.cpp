/*
 * Tests the table layer on its own: a new book, storeField's trimming and cutting, nameMatches,
 * emptySlot and removeRecord. Stored fields are checked both through fieldText and through
 * textAt's raw offsets. Neighbouring fields and slots are checked too, so a write that runs over
 * its field shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "book/table.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/book/table_invariant.h"

namespace mirvane {
namespace {

using namespace std::string_view_literals;

bool allZero(const TContact& contact) {
  return std::all_of(contact.bytes.begin(), contact.bytes.end(),
                     [](std::uint8_t b) { return b == 0; });
}

TEST(TableTest, StartsEmptyWithEveryByteZero) {
  PhoneBook book;
  EXPECT_EQ(book.NextNo, 1);
  EXPECT_EQ(book.SelectedNo, 0);
  // 12800 bytes is 100 slots of 128 bytes each; the last field, Fax, starts at 112 and uses one
  // length byte plus 15.
  EXPECT_EQ(sizeof(book.Contacts), 12800u);
  for (int slot = 1; slot <= 100; ++slot) {
    EXPECT_TRUE(allZero(book.slot(slot))) << "slot " << slot;
    for (Field field : kFields) EXPECT_EQ(fieldText(book, slot, field), "");
  }
  EXPECT_TRUE(keepsInvariant(book));
}

struct StoreCase {
  const char* what;
  Field field;
  std::string_view typed;
  std::string_view stored;
};

// Each is one character longer than the 15- and 31-byte fields.
const std::string k16 = "ABCDEFGHIJKLMNOP";
const std::string k32 = k16 + "abcdefghijklmnop";

// Trimming drops bytes from NUL up to the blank at both ends and keeps bytes from 128 on. Text
// that is too long is cut to capacity and then trimmed again: "+7 916 1234567 ext 1" is cut to 15
// bytes, whose last one is a blank, leaving 14.
const StoreCase kStoreCases[] = {
    {"blanks around, one inside", Field::Name, "  Anna Li  ", "Anna Li"},
    {"tabs at the ends", Field::Mobile, "\t8 900 555 0101\t", "8 900 555 0101"},
    {"control bytes and NUL at the ends", Field::Tel, "\x01\x1f" "555\0\r\n"sv, "555"},
    {"bytes from 128 at the ends kept", Field::Name, "\x80\xC0\xED\xED\xE0\xFF", "\x80\xC0\xED\xED\xE0\xFF"},
    {"16 characters into Name", Field::Name, k16, "ABCDEFGHIJKLMNO"},
    {"32 characters into Tel", Field::Tel, k32, std::string_view(k32).substr(0, 31)},
    {"32 characters into E_mail", Field::E_mail, k32, std::string_view(k32).substr(0, 31)},
    {"16 characters into Fax, the last field", Field::Fax, k16, "ABCDEFGHIJKLMNO"},
    {"16 characters ending in a blank", Field::Name, "ABCDEFGHIJKLMNO ", "ABCDEFGHIJKLMNO"},
    {"cut at a blank in Name", Field::Name, "Apple Computer AG", "Apple Computer"},
    {"cut at a blank in Mobile", Field::Mobile, "+7 916 1234567 ext 1", "+7 916 1234567"},
    {"cut at a blank in Tel", Field::Tel, "+7 (495) 123-45-67 or +7 495 7 654321",
     "+7 (495) 123-45-67 or +7 495 7"},
    {"cut at two blanks in E_mail", Field::E_mail, "anna.ivanova@mail.example.com  (work)",
     "anna.ivanova@mail.example.com"},
    {"cut at a blank in QQ", Field::QQ, "12345678901234 6", "12345678901234"},
    {"cut at a tab in Fax", Field::Fax, "+7 495 1234567\tx", "+7 495 1234567"},
    {"empty", Field::Name, "", ""},
    {"only blanks and control bytes", Field::E_mail, " \t\r\n\x01 ", ""},
};

class StoreFieldTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreFieldTest, TrimsAndCutsToCapacity) {
  const StoreCase& c = GetParam();
  PhoneBook book;
  storeField(book, 1, c.field, c.typed);

  EXPECT_EQ(fieldText(book, 1, c.field), c.stored);
  EXPECT_EQ(textAt(book, 1, static_cast<int>(c.field)), c.stored);
  for (Field other : kFields)
    EXPECT_TRUE(other == c.field || fieldText(book, 1, other).empty()) << "neighbour changed";
  // Slot 2 stays all zero, so no write spilled past slot 1.
  EXPECT_TRUE(allZero(book.slot(2)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFieldTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return caseName(info.param.what); });

// The length byte decides what is read, so the leftover bytes of the longer name are never seen.
TEST(TableTest, ShorterTextOverLongerReadsShort) {
  PhoneBook book;
  storeField(book, 1, Field::Name, "Ekaterina");
  storeField(book, 1, Field::Name, "Ann");
  EXPECT_EQ(fieldText(book, 1, Field::Name), "Ann");
}

TEST(TableTest, LongTextIsCutWithoutTouchingTheNextSlot) {
  PhoneBook book = bookOfNames({"Anna", "Boris"});
  TContact boris = book.slot(2);
  // 300 characters into the last field are cut to 15, so the write ends inside slot 1.
  storeField(book, 1, Field::Fax, std::string(300, 'x'));
  EXPECT_EQ(fieldText(book, 1, Field::Fax), std::string(15, 'x'));
  EXPECT_EQ(book.slot(2).bytes, boris.bytes);
}

struct MatchCase {
  std::string_view typed;
  bool matches;
};

// The comparison is byte for byte: no folding of case, no trimming of the typed name and no prefix
// match.
const MatchCase kMatchCases[] = {
    {"Anna", true}, {"anna", false}, {"ANNA", false}, {"Anna ", false},
    {" Anna", false}, {"Ann", false}, {"Annaa", false}, {"", false},
};

TEST(TableTest, NameMatchesComparesBytesExactly) {
  PhoneBook book = bookOfNames({"Anna"});
  for (const MatchCase& c : kMatchCases)
    EXPECT_EQ(nameMatches(book, 1, c.typed), c.matches) << '"' << c.typed << '"';
}

TEST(TableTest, NameMatchesNeverCutsTheTypedName) {
  PhoneBook book = bookOfNames({"ABCDEFGHIJKLMNO"});
  EXPECT_TRUE(nameMatches(book, 1, "ABCDEFGHIJKLMNO"));
  // The typed name is not cut to 15 before comparing, so 16 characters never match.
  EXPECT_FALSE(nameMatches(book, 1, "ABCDEFGHIJKLMNOP"));
}

TEST(TableTest, EmptySlotsNeverMatchAName) {
  PhoneBook book = bookOfNames({"Anna"});
  for (int slot = 2; slot <= 100; ++slot) EXPECT_FALSE(nameMatches(book, slot, "Anna"));
  // An empty slot's name length is 0, so only an empty typed name matches it.
  EXPECT_TRUE(nameMatches(book, 2, ""));
}

TEST(TableTest, EmptySlotZeroesAllBytesOfThatSlotOnly) {
  PhoneBook book = bookOfNames({"Anna", "Boris", "Vera"});
  TContact vera = book.slot(3);
  emptySlot(book, 2);
  EXPECT_TRUE(allZero(book.slot(2)));
  for (Field field : kFields) EXPECT_EQ(fieldText(book, 2, field), "");
  EXPECT_EQ(fieldText(book, 1, Field::Name), "Anna");
  EXPECT_EQ(book.slot(3).bytes, vera.bytes);
}

struct RemoveCase {
  const char* what;
  int records;
  int removed;
};

const RemoveCase kRemoveCases[] = {
    {"middle", 5, 2},
    {"last", 5, 5},
    {"only", 1, 1},
    {"first of a full book", 100, 1},
    {"last of a full book", 100, 100},
};

class RemoveRecordTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveRecordTest, MovesLaterRecordsUpWhole) {
  const RemoveCase& c = GetParam();
  PhoneBook before = fullBook();
  // fullBook is cut down to c.records records by emptying the later slots and lowering NextNo;
  // SelectedNo 7 checks that removal leaves it alone.
  for (int slot = c.records + 1; slot <= 100; ++slot) emptySlot(before, slot);
  before.NextNo = c.records + 1;
  before.SelectedNo = 7;
  PhoneBook book = before;

  removeRecord(book, c.removed);

  EXPECT_EQ(book.NextNo, c.records);
  EXPECT_EQ(book.SelectedNo, 7);
  // Worked for "middle": removing slot 2 of 5 keeps slot 1, moves slots 3 to 5 into 2 to 4, zeroes
  // slot 5 and leaves NextNo at 5.
  for (int slot = 1; slot < c.removed; ++slot)
    EXPECT_EQ(book.slot(slot).bytes, before.slot(slot).bytes) << "slot " << slot;
  for (int slot = c.removed; slot < c.records; ++slot)
    EXPECT_EQ(book.slot(slot).bytes, before.slot(slot + 1).bytes) << "slot " << slot;
  EXPECT_TRUE(allZero(book.slot(c.records)));
  EXPECT_TRUE(keepsInvariant(book));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveRecordTest, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace mirvane
