#include "tests/exchange/sample_books.h"

#include "book/code_page.h"
#include "tests/book/book_builder.h"

namespace mirvane {
namespace {

// Bytes 0 to 255 in order, spread over the fields of as many records as
// they need, each text held between "<" and ">" so no byte is trimmed.
PhoneBook allBytesBook() {
  std::vector<ContactTexts> records;
  int next = 0;
  while (next < 256) {
    ContactTexts texts;
    for (std::size_t field = 0; field < texts.size(); ++field) {
      std::string inner;
      while (inner.size() < kFieldSpots[field].capacity - 2 && next < 256)
        inner.push_back(static_cast<char>(next++));
      texts[field] = "<" + inner + ">";
    }
    records.push_back(texts);
  }
  return bookOf(records);
}

// Texts that meet every escape and line break, and the longest lines.
PhoneBook awkwardBook() {
  return bookOf({
      {cp1251("Щукин, Ёжик; \\"), "+7 (900) 5,5;5", "a\nb\r\nc\rd\\ne", "\"q\"@x.ru", "12-34 5",
       "\\"},
      {std::string(15, 'W'), std::string(15, '9'), std::string(31, '8'), std::string(31, 'e'),
       std::string(15, '7'), std::string(15, '6')},
      {cp1251("ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"), cp1251("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"),
       cp1251("ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ"), cp1251("ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ"),
       cp1251("№№№№№№№№№№№№№№№"), cp1251("€€€€€€€€€€€€€€€")},
      {"Only a name", "", "", "", "", ""},
      {"A", "", "", "", "", "f"},
      // In 2.1 the soft break falls just before "END:VCARD".
      {"Bounds", "", "", cp1251("ююююaaaaaEND:VCARDBEGIN:VCARD"), "", ""},
  });
}

}  // namespace

std::string cp1251(const std::string& utf8) { return utf8ToCodePage(utf8); }

std::vector<SampleBook> sampleBooks() {
  return {
      {"empty", PhoneBook{}},
      {"one contact", bookOf({contactOf("Anna", "1")})},
      {"Cyrillic",
       bookOf({{cp1251("Иванов Иван"), "8 900 555 01 01", "", cp1251("почта@пример.рф"), "", ""}})},
      {"every byte", allBytesBook()},
      {"escapes, breaks, full fields", awkwardBook()},
      {"full", fullBook()},
  };
}

}  // namespace mirvane
