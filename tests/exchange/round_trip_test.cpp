// A book that goes out as vCard or CSV and comes back is the same file,
// byte for byte, without a warning.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "storage/phonebook_file.h"
#include "tests/exchange/sample_books.h"
#include "tests/exchange/reading.h"

namespace mirvane {
namespace {

// One output format under test: a name for test output, a writer from book to text, and a reader
// back to records.
struct Format {
  std::string what;
  std::function<std::string(const PhoneBook&)> write;
  std::function<ReadResult(std::string_view)> read;
};

// googletest prints a parameter through PrintTo, so a failing case shows the format's name instead
// of its bytes.
void PrintTo(const Format& format, std::ostream* os) { *os << format.what; }

std::vector<Format> formats() {
  // All three vCard versions are read back by the same call with the default Detect encoding. The
  // reader is given no version, only the text.
  return {
      {"vCard 4.0", [](const PhoneBook& b) { return writeVCards(b, VCardVersion::V4); },
       [](std::string_view text) { return readVCards(text); }},
      {"vCard 3.0", [](const PhoneBook& b) { return writeVCards(b, VCardVersion::V3); },
       [](std::string_view text) { return readVCards(text); }},
      {"vCard 2.1", [](const PhoneBook& b) { return writeVCards(b, VCardVersion::V21); },
       [](std::string_view text) { return readVCards(text); }},
      {"CSV", writeCsv, [](std::string_view text) { return readCsv(text); }},
  };
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<SampleBook, Format>> {};

TEST_P(RoundTrip, GivesTheSameImage) {
  const auto& [sample, format] = GetParam();
  ReadResult read = format.read(format.write(sample.book));
  // googletest evaluates the streamed text only when the check fails, so front() is called only
  // when there is a warning.
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().text;

  PhoneBook back;
  std::vector<Warning> warnings = fillBook(read.records, back);
  EXPECT_TRUE(warnings.empty()) << warnings.front().text;
  // Comparing the encoded images, not the records, catches any byte lost or changed anywhere in
  // the book.
  EXPECT_EQ(encodeBook(back), encodeBook(sample.book));
}

// Every sample book is crossed with every format, so each book is tried in each writer and reader.
INSTANTIATE_TEST_SUITE_P(Books, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(sampleBooks()),
                                            ::testing::ValuesIn(formats())),
                         [](const auto& info) {
                           // The test name joins the book's and the format's descriptions, made
                           // fit for a name by caseName.
                           return caseName(std::get<0>(info.param).what + " " +
                                           std::get<1>(info.param).what);
                         });

}  // namespace
}  // namespace mirvane
