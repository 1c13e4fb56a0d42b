// Any bytes as a CSV file, read and stored into the book.
#include <cstddef>
#include <cstdint>

#include "exchange/csv.h"
#include "fuzz/exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  requireSoundReading({reinterpret_cast<const char*>(data), size},
                      [](std::string_view text) { return readCsv(text); }, writeCsv);
  return 0;
}
