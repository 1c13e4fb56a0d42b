// The same two contacts as a phone book file, a phone's vCard export and a
// spreadsheet's CSV, and larger exports made up for the loss box.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mirvane {

// Name, Mobile, Tel, E_mail, QQ, Fax as the window stores them.
using SampleContact = std::array<std::string, 6>;

struct SampleFile {
  const char* name;  // with the extension the window goes by
  std::string bytes;
};

extern const std::vector<SampleContact> kSampleContacts;

// The two contacts, once per format: Mirvane.bin's image, vCard 3.0, CSV.
extern const std::array<SampleFile, 3> kSampleFiles;

// vCard 3.0 cards named "Contact 1" .. "Contact <count>", each with a
// mobile number.
std::string numberedCards(int count);

// One card per name, each with a mobile number.
std::string cardsNamed(const std::vector<std::string>& names);

void writeSample(const std::string& path, const std::string& bytes);

}  // namespace mirvane
