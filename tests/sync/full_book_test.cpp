// A first run with a book near full and cards beyond its room: the book
// takes what fits, the rest stays on the server only and in the state, and
// the next run is quiet.
#include <gtest/gtest.h>

#include <algorithm>

#include "book/table.h"
#include "tests/sync/merge_world.h"
#include "tests/sync/phone_card.h"

namespace mirvane::sync::test {
namespace {

struct FullBook {
  std::size_t records, cards;
};

class FullBookRun : public ::testing::TestWithParam<FullBook> {};

TEST_P(FullBookRun, KeepsTheRestOnTheServer) {
  const auto [records, cards] = GetParam();
  World world;
  for (std::size_t i = 0; i < records; ++i)
    world.book.push_back({"Book " + std::to_string(i), "+7 900 " + std::to_string(10000 + i)});
  for (std::size_t i = 0; i < cards; ++i) {
    FieldTexts values{"Card " + std::to_string(i), "", "8 495 " + std::to_string(10000 + i)};
    world.put("/book/card-" + std::to_string(i) + ".vcf",
              phoneCard(i % 2 ? Shape::IPhone : Shape::Plain, values[Field::Name], values, i % 3));
  }
  MergeResult first = world.run(Prefer::None, false);
  std::size_t taken = std::min<std::size_t>(kSlotCount - records, cards);
  EXPECT_EQ(first.book.size(), records + taken);
  EXPECT_EQ(first.serverOnly.size(), cards - taken);
  for (const std::string& name : first.serverOnly)
    EXPECT_TRUE(std::none_of(world.book.begin(), world.book.end(),
                             [&](const FieldTexts& r) { return r[Field::Name] == name; }));
  EXPECT_EQ(world.server.size(), cards + records);
  EXPECT_EQ(world.state.size(), cards + records);

  MergeResult second = world.run(Prefer::None, false);
  EXPECT_TRUE(second.writes.empty());
  EXPECT_TRUE(second.changes.empty());
  EXPECT_EQ(second.serverOnly, first.serverOnly);
  EXPECT_EQ(world.book.size(), records + taken);
}

INSTANTIATE_TEST_SUITE_P(Merge, FullBookRun,
                         ::testing::Values(FullBook{100, 0}, FullBook{100, 3}, FullBook{99, 2},
                                           FullBook{95, 5}, FullBook{90, 25}, FullBook{0, 130}));

}  // namespace
}  // namespace mirvane::sync::test
