#include "tests/storage/book_image.h"

#include "tests/book/book_builder.h"

namespace mirvane {

std::string imageOf(const std::vector<ContactTexts>& records) {
  std::string image(kImageSize, '\0');
  image.replace(0, 16, "Vexlomardinquist");
  image[20] = static_cast<char>(records.size());
  int slot = 1;
  for (const ContactTexts& texts : records) {
    for (int field = 0; field < 6; ++field)
      putField(image, slot, field, static_cast<std::uint8_t>(texts[field].size()), texts[field]);
    ++slot;
  }
  return image;
}

void putField(std::string& image, int slot, int field, std::uint8_t length,
              std::string_view bytes) {
  std::size_t start = 32 + 128 * (slot - 1) + kFieldSpots[field].offset;
  image[start] = static_cast<char>(length);
  image.replace(start + 1, bytes.size(), bytes);
}

}  // namespace mirvane
