/*
 * Checks the invariant slot by slot and returns a failure naming the first slot and rule broken,
 * so EXPECT_TRUE prints the reason.
 */
#include "tests/book/table_invariant.h"

#include <algorithm>

#include "tests/book/book_builder.h"

namespace mirvane {

::testing::AssertionResult keepsInvariant(const PhoneBook& book) {
  // NextNo 101 means that all 100 slots are in use.
  if (book.NextNo < 1 || book.NextNo > 101)
    return ::testing::AssertionFailure() << "NextNo " << book.NextNo;
  for (int slot = 1; slot <= 100; ++slot) {
    const auto& bytes = book.slot(slot).bytes;
    // A used slot is recognised by its name's length byte, which must not be zero.
    if (slot < book.NextNo && bytes[0] == 0)
      return ::testing::AssertionFailure() << "slot " << slot << " has no name";
    bool zero = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
    if (slot >= book.NextNo && !zero)
      return ::testing::AssertionFailure() << "slot " << slot << " is past NextNo but not empty";
    // The byte at each field's offset is its length, which may not exceed that field's capacity.
    for (std::size_t field = 0; field < kFieldSpots.size(); ++field)
      if (bytes[kFieldSpots[field].offset] > kFieldSpots[field].capacity)
        return ::testing::AssertionFailure() << "slot " << slot << " field " << field
                                             << " length over capacity";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mirvane
