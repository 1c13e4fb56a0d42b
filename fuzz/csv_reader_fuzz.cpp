// Any bytes as a CSV file, imported into the book.
#include <cstddef>
#include <cstdint>

#include "exchange/csv.h"
#include "fuzz/exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  requireSoundImport({reinterpret_cast<const char*>(data), size}, ContactFormat::Csv, writeCsv);
  return 0;
}
