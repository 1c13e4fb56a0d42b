// Books the window can save, chosen to strain the formats: every byte
// value, texts at capacity, escapes, line breaks, a full book.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "book/table.h"
#include "tests/book/case_name.h"

namespace mirvane {

struct SampleBook {
  std::string what;
  PhoneBook book;
};

inline void PrintTo(const SampleBook& sample, std::ostream* os) { *os << sample.what; }

std::vector<SampleBook> sampleBooks();

// Windows-1251 bytes of a UTF-8 text, for readable expectations.
std::string cp1251(const std::string& utf8);

}  // namespace mirvane
