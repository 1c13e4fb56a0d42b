// Any bytes as a vCard file, imported into the book.
#include <cstddef>
#include <cstdint>

#include "exchange/vcard_writer.h"
#include "fuzz/exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  // Each input writes the book back in one of the versions, so all three
  // are checked against the reader.
  constexpr VCardVersion kVersions[] = {VCardVersion::V21, VCardVersion::V3, VCardVersion::V4};
  const VCardVersion version = kVersions[size % 3];
  requireSoundImport({reinterpret_cast<const char*>(data), size}, ContactFormat::VCard,
                     [version](const PhoneBook& book) { return writeVCards(book, version); });
  return 0;
}
