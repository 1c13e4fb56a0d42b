#pragma once

#include <gtest/gtest.h>

#include "book/table.h"

namespace mirvane {

// Records fill slots 1..NextNo-1, every later slot is all zero, and no
// length byte exceeds its field's capacity.
::testing::AssertionResult keepsInvariant(const PhoneBook& book);

}  // namespace mirvane
