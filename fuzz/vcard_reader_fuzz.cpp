// Any bytes as a vCard file, read and stored into the book.
#include <cstddef>
#include <cstdint>

#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "fuzz/exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  requireSoundReading({reinterpret_cast<const char*>(data), size},
                      [](std::string_view text) { return readVCards(text); },
                      [](const PhoneBook& book) { return writeVCards(book, VCardVersion::V4); });
  return 0;
}
