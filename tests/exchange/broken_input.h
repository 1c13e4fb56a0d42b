// Cases of input that a reader must refuse, naming the line at fault.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "exchange/record.h"
#include "tests/book/case_name.h"
#include "tests/exchange/reading.h"

namespace mirvane {

struct BrokenInput {
  std::string what;
  std::string text;
  int line;
  std::string message;
};

inline void PrintTo(const BrokenInput& c, std::ostream* os) { *os << c.what; }

inline void expectRefused(const std::function<ReadResult(std::string_view)>& read,
                          const BrokenInput& c) {
  try {
    read(c.text);
    ADD_FAILURE() << "read without complaint";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.line(), c.line);
    EXPECT_EQ(error.what(), c.message);
  }
}

}  // namespace mirvane
