#include <gtest/gtest.h>

#include <vector>

#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "tests/book/book_builder.h"
#include "tests/book/case_name.h"
#include "tests/book/table_invariant.h"
#include "tests/storage/book_image.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

std::vector<ContactTexts> fullBookRecords() {
  PhoneBook book = fullBook();
  std::vector<ContactTexts> records(100);
  for (int slot = 1; slot <= 100; ++slot)
    for (int field = 0; field < 6; ++field) records[slot - 1][field] = textAt(book, slot, field);
  return records;
}

void expectSameBook(const PhoneBook& actual, const PhoneBook& expected) {
  EXPECT_EQ(actual.NextNo, expected.NextNo);
  for (int slot = 1; slot <= 100; ++slot)
    for (int field = 0; field < 6; ++field)
      EXPECT_EQ(textAt(actual, slot, field), textAt(expected, slot, field))
          << "slot " << slot << " field " << field;
}

class PhoneBookFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "Mirvane.bin";
};

TEST_F(PhoneBookFileTest, EmptyBookImage) {
  saveBook(PhoneBook{}, file);
  EXPECT_EQ(readBytes(file), imageOf({}));
}

TEST_F(PhoneBookFileTest, ThreeRecordImage) {
  std::vector<ContactTexts> records = {
      {"Anna", "8 900 555 0101", "555 0123", "", "123456", ""},
      {"Boris", "", "8 495 555 0199", "boris@mail.ru", "", "8 495 555 0198"},
      {"\xC2\xE5\xF0\xE0", "1", "2", "3", "4", "5"}};
  saveBook(bookOf(records), file);
  EXPECT_EQ(readBytes(file), imageOf(records));
}

TEST_F(PhoneBookFileTest, FullBookImage) {
  saveBook(fullBook(), file);
  std::string image = readBytes(file);
  EXPECT_EQ(image, imageOf(fullBookRecords()));
  EXPECT_EQ(static_cast<unsigned char>(image[20]), 100);
}

TEST_F(PhoneBookFileTest, ModifiedRecordLeavesNoStaleBytesInTheImage) {
  PhoneBook book = bookOfNames({"Ekaterina"});
  storeField(book, 1, Field::Name, "Ann");
  saveBook(book, file);
  EXPECT_EQ(readBytes(file), imageOf({{"Ann", "8 900 Ekaterina", "555 Ekaterina",
                                       "Ekaterina@mail.ru", "77Ekaterina", "8 495 Ekaterina"}}));
}

struct RoundTripCase {
  const char* what;
  PhoneBook (*make)();
};

const RoundTripCase kRoundTrips[] = {
    {"empty book", [] { return PhoneBook{}; }},
    {"three records", [] { return bookOfNames({"Anna", "Boris", "Vera"}); }},
    {"full book", fullBook},
};

class RoundTripTest : public PhoneBookFileTest,
                      public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, OpenGivesBackWhatWasSaved) {
  PhoneBook saved = GetParam().make();
  saveBook(saved, file);
  PhoneBook opened = bookOfNames({"Stale", "Records", "Here", "And", "There"});
  opened.SelectedNo = 4;

  openBook(file, opened);

  expectSameBook(opened, saved);
  EXPECT_EQ(opened.SelectedNo, 4);
  EXPECT_TRUE(keepsInvariant(opened));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return caseName(info.param.what); });

struct RawName {
  std::uint8_t length;
  std::string bytes;
};

struct NamesCase {
  const char* what;
  std::vector<RawName> names;  // slots 1..
  std::vector<std::string> read;
};

const NamesCase kNamesCases[] = {
    {"empty name in slot 3 stops reading",
     {{4, "Anna"}, {5, "Boris"}, {0, ""}, {4, "Vera"}, {4, "Gleb"}}, {"Anna", "Boris"}},
    {"length byte over capacity reads 15", {{20, "ABCDEFGHIJKLMNO"}}, {"ABCDEFGHIJKLMNO"}},
    {"length byte 4 before more letters reads 4", {{4, "Annabelle"}}, {"Anna"}},
    {"blanks around a name are trimmed", {{8, "  Anna \t"}, {7, "\x01 Boris"}}, {"Anna", "Boris"}},
    {"blank-only name stops reading", {{4, "Anna"}, {3, "   "}, {4, "Vera"}}, {"Anna"}},
    {"no name at all", {}, {}},
};

class OpenNamesTest : public PhoneBookFileTest,
                      public ::testing::WithParamInterface<NamesCase> {};

TEST_P(OpenNamesTest, ReadsUpToTheFirstEmptyName) {
  std::string image = imageOf({});
  int slot = 1;
  for (const RawName& name : GetParam().names) putField(image, slot++, 0, name.length, name.bytes);
  writeBytes(file, image);
  PhoneBook book = fullBook();

  openBook(file, book);

  const std::vector<std::string>& read = GetParam().read;
  EXPECT_EQ(book.NextNo, static_cast<int>(read.size()) + 1);
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(textAt(book, i + 1, 0), read[i]);
  EXPECT_TRUE(keepsInvariant(book));
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenNamesTest, ::testing::ValuesIn(kNamesCases),
                         [](const auto& info) { return caseName(info.param.what); });

TEST_F(PhoneBookFileTest, OtherFieldsAreCutToTheirCapacityToo) {
  std::string image = imageOf({{"Anna", "", "", "", "", ""}});
  putField(image, 1, 2, 40, std::string(31, '7'));
  putField(image, 1, 5, 255, std::string(15, '9'));
  writeBytes(file, image);
  PhoneBook book;

  openBook(file, book);

  EXPECT_EQ(textAt(book, 1, 2), std::string(31, '7'));
  EXPECT_EQ(textAt(book, 1, 5), std::string(15, '9'));
  EXPECT_TRUE(keepsInvariant(book));
}

TEST_F(PhoneBookFileTest, HeaderIsNeverRead) {
  std::string image = imageOf({contactOf("Anna"), contactOf("Boris")});
  image.replace(0, 16, "NotAPhoneBook!!!");
  image[20] = 77;
  writeBytes(file, image);
  PhoneBook book;

  openBook(file, book);

  EXPECT_EQ(book.NextNo, 3);
  EXPECT_EQ(textAt(book, 2, 0), "Boris");
}

TEST_F(PhoneBookFileTest, BytesAfterTheImageAreIgnored) {
  writeBytes(file, imageOf({contactOf("Anna")}) + std::string(500, 'x'));
  PhoneBook book;

  openBook(file, book);

  EXPECT_EQ(book.NextNo, 2);
  EXPECT_EQ(textAt(book, 1, 0), "Anna");
}

TEST_F(PhoneBookFileTest, ShortFileIsReadBeyondEndAndChangesNothing) {
  writeBytes(file, imageOf({contactOf("Anna")}).substr(0, kImageSize - 1));
  const PhoneBook before = bookOfNames({"Boris", "Vera"});
  PhoneBook book = before;

  try {
    openBook(file, book);
    FAIL() << "a file one byte short opened";
  } catch (const IoError& error) {
    EXPECT_STREQ(error.what(), "Read beyond end of file");
  }
  expectSameBook(book, before);
}

}  // namespace
}  // namespace mirvane
