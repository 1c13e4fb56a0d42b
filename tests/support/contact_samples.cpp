#include "tests/support/contact_samples.h"

#include <fstream>

#include "storage/phonebook_file.h"

namespace mirvane {
namespace {

std::string bookImage() {
  PhoneBook book;
  for (const SampleContact& contact : kSampleContacts) {
    for (Field field : kFields)
      storeField(book, book.NextNo, field, contact[static_cast<std::size_t>(field)]);
    ++book.NextNo;
  }
  BookImage image = encodeBook(book);
  return {reinterpret_cast<const char*>(image.data()), image.size()};
}

// Shaped as a phone writes it: N before FN, typed numbers, CRLF.
const char* const kVCards =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Petrova;Anna;;;\r\n"
    "FN:Anna Petrova\r\n"
    "TEL;TYPE=CELL:+79001234567\r\n"
    "TEL;TYPE=HOME:5550123\r\n"
    "EMAIL;TYPE=INTERNET:anna@example.org\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:;Boris;;;\r\n"
    "FN:Boris\r\n"
    "TEL;TYPE=FAX:4955550198\r\n"
    "END:VCARD\r\n";

const char* const kCsv =
    "Name,Mobile,Tel,E_mail,QQ,Fax\r\n"
    "Anna Petrova,+79001234567,5550123,anna@example.org,,\r\n"
    "Boris,,,,,4955550198\r\n";

}  // namespace

const std::vector<SampleContact> kSampleContacts = {
    {"Anna Petrova", "+79001234567", "5550123", "anna@example.org", "", ""},
    {"Boris", "", "", "", "", "4955550198"},
};

const std::array<SampleFile, 3> kSampleFiles = {{
    {"phone.bin", bookImage()},
    {"phone.vcf", kVCards},
    {"phone.csv", kCsv},
}};

std::string cardsNamed(const std::vector<std::string>& names) {
  std::string cards;
  for (std::size_t i = 0; i < names.size(); ++i)
    cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + names[i] + "\r\nTEL;TYPE=CELL:+7900" +
             std::to_string(1000000 + i) + "\r\nEND:VCARD\r\n";
  return cards;
}

std::string numberedCards(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back("Contact " + std::to_string(n));
  return cardsNamed(names);
}

void writeSample(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace mirvane
