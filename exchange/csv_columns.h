// What the columns of a CSV header row hold: our own six, under their
// names or the window's, and those of the contact exports of Google (old
// and new), Outlook and Thunderbird in English and in Russian, LinkedIn's
// and phone backups'. The manual page lists them for users.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/contact.h"
#include "exchange/record.h"

namespace mirvane {

// What a column holds; Type is Google's "Phone 1 - Type" or "- Label"
// beside "Phone 1 - Value".
enum class Holds {
  Nothing,
  FullName,
  GivenName,
  MiddleName,
  FamilyName,
  Nickname,
  Company,
  Number,  // a phone's, or the messenger's in our own header
  Email,
  Type
};

struct Column {
  Holds holds = Holds::Nothing;
  std::string name;            // as the header wrote it, trimmed
  std::optional<Field> field;  // a number's, when its column names one
  int rank = 0;                // among columns that fill one field, lower wins
  int typeColumn = -1;         // the Type column that says what this value is
};

struct Header {
  std::vector<Column> columns;
  bool mailService = false;  // not our own header: unknown columns are expected
};

// Names compare in any case, Russian ones too. Throws FormatError for a
// header with no name column, naming the columns found and those looked
// for, or with one column twice. Warns of each unknown column of our own
// header.
Header readHeader(const std::vector<std::string>& cells, int line, ReadSink& sink);

}  // namespace mirvane
