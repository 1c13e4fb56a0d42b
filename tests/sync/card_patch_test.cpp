#include "sync/card_patch.h"

#include <gtest/gtest.h>

#include "sync/card_fields.h"
#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

// A phone's card: a folded photo, an address, three numbers, a group.
const std::string kCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:abc-1\r\n"
    "FN:Oleg Smirnov\r\n"
    "N:Smirnov;Oleg;;;\r\n"
    "item1.TEL;TYPE=CELL,VOICE:+7 912 111\r\n"
    "TEL;TYPE=HOME:222\r\n"
    "TEL;TYPE=WORK:333\r\n"
    "EMAIL;TYPE=INTERNET:oleg@x.org\r\n"
    "ADR;TYPE=HOME:;;Lenina 1;Perm;;;RU\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n"
    " BBBB\r\n"
    "X-GROUP:friends\r\n"
    "END:VCARD\r\n";

struct Patch {
  const char* what;
  Field field;
  const char* value;
  const char* from;  // the line the patch replaces or removes, "" for none
  const char* to;    // what stands in its place, "" for nothing
};

const Patch kPatches[] = {
    {"mobile keeps its group and types", Field::Mobile, "444", "item1.TEL;TYPE=CELL,VOICE:+7 912 111\r\n",
     "item1.TEL;TYPE=CELL,VOICE:444\r\n"},
    {"an e-mail emptied goes", Field::E_mail, "", "EMAIL;TYPE=INTERNET:oleg@x.org\r\n", ""},
    {"a new fax comes before the end", Field::Fax, "555", "END:VCARD\r\n",
     "TEL;TYPE=fax:555\r\nEND:VCARD\r\n"},
    {"an e-mail is escaped", Field::E_mail, "a,b@x.org", "EMAIL;TYPE=INTERNET:oleg@x.org\r\n",
     "EMAIL;TYPE=INTERNET:a\\,b@x.org\r\n"},
    {"a messenger is an IMPP address", Field::QQ, "12345", "END:VCARD\r\n",
     "IMPP:icq:12345\r\nEND:VCARD\r\n"},
    {"a name renames FN and N", Field::Name, "Oleg Ivanov",
     "FN:Oleg Smirnov\r\nN:Smirnov;Oleg;;;\r\n", "FN:Oleg Ivanov\r\nN:Oleg Ivanov;;;;\r\n"},
};

class CardPatch : public ::testing::TestWithParam<Patch> {};

TEST_P(CardPatch, ChangesOnlyTheLinesOfTheField) {
  const Patch& p = GetParam();
  FieldTexts old = *cardFields(kCard);
  FieldTexts values = old;
  values[static_cast<std::size_t>(p.field)] = p.value;
  std::string expected = kCard;
  expected.replace(expected.find(p.from), std::string(p.from).size(), p.to);
  std::string patched = patchCard(kCard, old, values, {p.field});
  EXPECT_EQ(patched, expected);
  EXPECT_EQ(cardFields(patched), values);
}

INSTANTIATE_TEST_SUITE_P(Sync, CardPatch, ::testing::ValuesIn(kPatches), CaseName());

TEST(CardPatch, ANumberWithNoTypeOfItsOwnIsPatchedWhereItStands) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=WORK:111\r\nEND:VCARD\r\n";
  FieldTexts old = *cardFields(card);
  ASSERT_EQ(old[1], "111");  // the reader stores it as the mobile
  FieldTexts values = old;
  values[1] = "999";
  EXPECT_EQ(patchCard(card, old, values, {Field::Mobile}),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=WORK:999\r\nEND:VCARD\r\n");
}

TEST(CardPatch, ANewCardIsVCard3WithItsUid) {
  std::string card = newCard(contact("Анна", "111"), "u-1");
  EXPECT_EQ(card.substr(0, 37), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nFN");
  EXPECT_EQ(cardUid(card), "u-1");
  EXPECT_EQ(cardFields(card), contact("Анна", "111"));
}

}  // namespace
}  // namespace mirvane::sync::test
