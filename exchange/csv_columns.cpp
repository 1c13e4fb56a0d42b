#include "exchange/csv_columns.h"

#include <array>
#include <map>
#include <utility>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

struct KnownColumn {
  std::string_view name;
  Holds holds;
  std::optional<Field> field = std::nullopt;
};

// The mail services' columns that carry something the book holds, in the
// order their values are preferred where two fill one field: a home fax
// before a business fax, whichever of them the export writes first.
constexpr std::array<KnownColumn, 41> kMailColumns = {
    {{"Display Name", Holds::FullName},
     {"Full Name", Holds::FullName},
     {"First Name", Holds::GivenName},
     {"Given Name", Holds::GivenName},
     {"Middle Name", Holds::MiddleName},
     {"Additional Name", Holds::MiddleName},
     {"Last Name", Holds::FamilyName},
     {"Family Name", Holds::FamilyName},
     {"Nickname", Holds::Nickname},
     {"Company", Holds::Company},
     {"Organization", Holds::Company},
     {"Organisation", Holds::Company},
     {"Organization Name", Holds::Company},
     {"Organization 1 - Name", Holds::Company},
     {"Mobile Phone", Holds::Number, Field::Mobile},
     {"Mobile Number", Holds::Number, Field::Mobile},
     {"Home Phone", Holds::Number, Field::Tel},
     {"Home Phone 2", Holds::Number, Field::Tel},
     {"Home Fax", Holds::Number, Field::Fax},
     {"Fax Number", Holds::Number, Field::Fax},
     {"Business Fax", Holds::Number, Field::Fax},
     {"Other Fax", Holds::Number, Field::Fax},
     {"Primary Phone", Holds::Number},
     {"Business Phone", Holds::Number},
     {"Business Phone 2", Holds::Number},
     {"Company Main Phone", Holds::Number},
     {"Work Phone", Holds::Number},
     {"Other Phone", Holds::Number},
     {"Car Phone", Holds::Number},
     {"Radio Phone", Holds::Number},
     {"Callback", Holds::Number},
     {"Assistant's Phone", Holds::Number},
     {"ISDN", Holds::Number},
     {"TTY/TDD Phone", Holds::Number},
     {"Pager", Holds::Number},
     {"Pager Number", Holds::Number},
     {"E-mail Address", Holds::Email},
     {"E-mail 2 Address", Holds::Email},
     {"E-mail 3 Address", Holds::Email},
     {"Primary Email", Holds::Email},
     {"Secondary Email", Holds::Email}}};

constexpr std::array<std::pair<std::string_view, Holds>, 2> kGoogleKinds = {
    {{"phone ", Holds::Number}, {"e-mail ", Holds::Email}}};
constexpr int kGoogleRank = static_cast<int>(kMailColumns.size()) + 1;

bool namesContact(Holds holds) {
  return holds == Holds::FullName || holds == Holds::GivenName || holds == Holds::MiddleName ||
         holds == Holds::FamilyName;
}

Column ownColumn(Field field) {
  if (field == Field::Name) return {Holds::FullName, "", std::nullopt};
  if (field == Field::E_mail) return {Holds::Email, "", std::nullopt};
  return {Holds::Number, "", field};
}

// Google numbers its phones and e-mails: "Phone 2 - Value" beside
// "Phone 2 - Type" (old export) or "Phone 2 - Label" (new export).
std::optional<Holds> googleColumn(std::string_view name) {
  for (auto [prefix, kind] : kGoogleKinds) {
    if (!name.starts_with(prefix)) continue;
    if (name.ends_with(" - value")) return kind;
    if (name.ends_with(" - type") || name.ends_with(" - label")) return Holds::Type;
  }
  return std::nullopt;
}

// The column a header cell names, and whether only a mail service's
// export has it.
std::pair<Column, bool> columnNamed(std::string_view name) {
  for (Field field : kFields)
    if (name == lowerCase(columnOf(field))) return {ownColumn(field), false};
  for (std::size_t i = 0; i < kMailColumns.size(); ++i)
    if (name == lowerCase(kMailColumns[i].name))
      return {{kMailColumns[i].holds, "", kMailColumns[i].field, static_cast<int>(i) + 1}, true};
  if (std::optional<Holds> google = googleColumn(name))
    return {{*google, "", std::nullopt, kGoogleRank}, true};
  return {Column{}, false};
}

std::string nameColumnsLookedFor() {
  std::string names(columnOf(Field::Name));
  for (const KnownColumn& known : kMailColumns)
    if (namesContact(known.holds)) names += ", " + std::string(known.name);
  return names;
}

std::string listed(const std::vector<std::string>& cells) {
  std::string list;
  for (const std::string& cell : cells) list += (list.empty() ? "" : ", ") + quotedText(cell);
  return list.empty() ? "no column" : list;
}

// Pairs each Google value column with the Type or Label column of its
// number.
void linkTypes(std::vector<Column>& columns) {
  std::map<std::string, int> byName;
  for (std::size_t i = 0; i < columns.size(); ++i)
    byName[lowerCase(columns[i].name)] = static_cast<int>(i);
  for (Column& column : columns) {
    std::string name = lowerCase(column.name);
    if (column.rank != kGoogleRank || !name.ends_with(" - value")) continue;
    std::string number = name.substr(0, name.size() - std::string_view("value").size());
    for (const char* type : {"type", "label"})
      if (auto found = byName.find(number + type); found != byName.end())
        column.typeColumn = found->second;
  }
}

}  // namespace

Header readHeader(const std::vector<std::string>& cells, int line, ReadSink& sink) {
  Header header;
  std::map<std::string, std::string> seen;
  std::vector<std::string> unknown;
  bool named = false;
  for (const std::string& cell : cells) {
    std::string written(trimmed(cell));
    std::string name = lowerCase(written);
    auto [column, mail] = columnNamed(name);
    column.name = written;
    header.mailService = header.mailService || mail;
    named = named || namesContact(column.holds);
    if (column.holds == Holds::Nothing) {
      unknown.push_back(cell);
    } else if (auto [first, fresh] = seen.emplace(name, written); !fresh) {
      throw FormatError(line, "two columns named " + first->second);
    }
    header.columns.push_back(std::move(column));
  }
  if (!named)
    throw FormatError(line, "the header row has no name column; found " + listed(cells) +
                                "; looked for " + nameColumnsLookedFor());
  // A mail service's export has dozens of columns the book has no field
  // for; only in our own header is an unknown one worth a word.
  if (!header.mailService)
    for (const std::string& cell : unknown)
      sink.warn({line, "column " + quotedText(cell) + " is no field; ignored"});
  linkTypes(header.columns);
  return header;
}

}  // namespace mirvane
