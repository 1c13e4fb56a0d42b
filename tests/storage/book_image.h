// Phone book file images written out by hand, for comparing byte for byte
// and for crafting files that the save command would never write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/commands.h"

namespace mirvane {

constexpr std::size_t kImageSize = 12832;

// Signature, count byte at offset 20, the records in slots 1.., zeros.
std::string imageOf(const std::vector<ContactTexts>& records);

// Writes a length byte and the bytes after it into one field of a slot.
void putField(std::string& image, int slot, int field, std::uint8_t length,
              std::string_view bytes);

}  // namespace mirvane
