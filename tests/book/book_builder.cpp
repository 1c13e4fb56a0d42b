/*
 * Builds test books by storing texts through storeEdits in slot order, and reads fields back by
 * raw offset through the hand-written kFieldSpots layout, independently of the table's own reader.
 */
#include "tests/book/book_builder.h"

namespace mirvane {

ContactTexts contactOf(const std::string& name, const std::string& tag) {
  // Worked: tag "2" gives the mobile "8 900 2"; with the default empty tag, only each prefix
  // remains.
  return {name, "8 900 " + tag, "555 " + tag, tag + "@mail.ru", "77" + tag, "8 495 " + tag};
}

PhoneBook bookOf(const std::vector<ContactTexts>& records) {
  PhoneBook book;
  // The post-increment stores at the current NextNo and then advances it, so the records fill
  // slots 1, 2, ... in order.
  for (const ContactTexts& texts : records) storeEdits(book, book.NextNo++, texts);
  return book;
}

PhoneBook bookOfNames(const std::vector<std::string>& names) {
  std::vector<ContactTexts> records;
  for (const std::string& name : names) records.push_back(contactOf(name, name));
  return bookOf(records);
}

PhoneBook fullBook() {
  std::vector<ContactTexts> records;
  for (int n = 1; n <= 100; ++n) {
    std::string no = std::to_string(n);
    ContactTexts texts;
    texts[0] = "Contact " + no;
    for (std::size_t field = 1; field < texts.size(); ++field)
      texts[field] = no + std::string(kFieldSpots[field].capacity - no.size(), 'a' + field);
    records.push_back(texts);
  }
  return bookOf(records);
}

std::string textAt(const PhoneBook& book, int slot, int field) {
  const std::uint8_t* start = book.slot(slot).bytes.data() + kFieldSpots[field].offset;
  // A field starts with its length byte, and the text is that many bytes after it.
  return {reinterpret_cast<const char*>(start + 1), start[0]};
}

}  // namespace mirvane
