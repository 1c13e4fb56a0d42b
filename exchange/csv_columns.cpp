#include "exchange/csv_columns.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/folded_case.h"
#include "exchange/mapping.h"

namespace mirvane {
namespace {

struct KnownColumn {
  std::string_view names;  // English, Russian, Ukrainian, German; "|" between
  Holds holds;
  std::optional<Field> field = std::nullopt;
};

// The columns that carry something the book holds, as the mail services'
// exports (Google's, Outlook's, Thunderbird's, LinkedIn's, in English and
// in Russian; Outlook's also in Ukrainian and German) and phone backups
// name them, in the order their values are
// preferred where two fill one field: a home fax before a business fax,
// whichever of them the export writes first.
constexpr std::array<KnownColumn, 39> kMailColumns = {
    {{"Display Name|Отображаемое имя", Holds::FullName},
     {"Full Name", Holds::FullName},
     {"First Name|Имя|Ім'я|Vorname", Holds::GivenName},
     {"Given Name", Holds::GivenName},
     {"Middle Name|Отчество|По батькові|Weitere Vornamen", Holds::MiddleName},
     {"Additional Name", Holds::MiddleName},
     {"Last Name|Фамилия|Прізвище|Nachname", Holds::FamilyName},
     {"Family Name", Holds::FamilyName},
     {"Nickname|Псевдоним|Псевдонім", Holds::Nickname},
     {"Company|Организация|Організація|Firma", Holds::Company},
     {"Organization|Organisation|Organization Name|Organization 1 - Name", Holds::Company},
     {"Mobile Phone|Мобильный телефон|"
      "Телефон переносной|Мобільний телефон|Mobiltelefon",
      Holds::Number, Field::Mobile},
     {"Mobile Number|Номер мобильного телефона|Номер сотового телефона", Holds::Number,
      Field::Mobile},
     {"Home Phone|Домашний телефон|"
      "Домашній телефон|Telefon privat|Telefon (privat)",
      Holds::Number, Field::Tel},
     {"Home Phone 2|Телефон дом. 2|"
      "Домашній телефон 2|Telefon privat 2|Telefon (privat 2)",
      Holds::Number, Field::Tel},
     {"Home Fax|Домашний факс|Домашній факс|Fax privat", Holds::Number, Field::Fax},
     {"Fax Number|Номер факса", Holds::Number, Field::Fax},
     {"Business Fax|Рабочий факс|Робочий факс|Fax geschäftlich", Holds::Number, Field::Fax},
     {"Other Fax|Другой факс|Інший факс|Weiteres Fax", Holds::Number, Field::Fax},
     {"Primary Phone|Основной телефон|Основний телефон|Haupttelefon", Holds::Number},
     {"Business Phone|Work Phone|"
      "Рабочий телефон|Робочий телефон|Telefon geschäftlich",
      Holds::Number},
     {"Business Phone 2|Телефон раб. 2|Робочий телефон 2|Telefon geschäftlich 2", Holds::Number},
     {"Company Main Phone|Основной телефон организации|"
      "Основний телефон організації|Telefon Firma",
      Holds::Number},
     {"Other Phone|Другой телефон|Інший телефон|Weiteres Telefon", Holds::Number},
     {"Car Phone|Телефон в машине|Автомобільний телефон|Autotelefon", Holds::Number},
     {"Radio Phone|Радиотелефон|Радіотелефон|Funkruf", Holds::Number},
     {"Callback|Обратный вызов|Зворотний виклик|Rückmeldung", Holds::Number},
     {"Assistant's Phone|Телефон помощника|Телефон помічника|Telefon Assistent", Holds::Number},
     {"ISDN", Holds::Number},
     {"TTY/TDD Phone|Телетайп/телефон с титрами|Telefon für Hörbehinderte", Holds::Number},
     {"Pager|Пейджер", Holds::Number},
     {"Pager Number|Номер пейджера", Holds::Number},
     {"Phone|Phone Number", Holds::Number},
     {"E-mail Address|Адрес эл. почты|"
      "Адреса ел. пошти|Адреса електронної пошти|E-Mail-Adresse",
      Holds::Email},
     {"E-mail 2 Address|Адрес 2 эл. почты|Адреса 2 ел. пошти|E-Mail 2: Adresse", Holds::Email},
     {"E-mail 3 Address|Адрес 3 эл. почты|Адреса 3 ел. пошти|E-Mail 3: Adresse", Holds::Email},
     {"Primary Email|Основной адрес эл. почты|Адрес электронной почты", Holds::Email},
     {"Secondary Email|Альтернативный адрес электронной почты", Holds::Email},
     {"Email|Email Address", Holds::Email}}};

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

std::vector<std::string_view> namesOf(const KnownColumn& known) {
  std::vector<std::string_view> names;
  for (std::size_t from = 0; from <= known.names.size();) {
    std::size_t bar = std::min(known.names.find('|', from), known.names.size());
    names.push_back(known.names.substr(from, bar - from));
    from = bar + 1;
  }
  return names;
}

// A column as a header names it, and whether only a mail service's export
// has it.
struct Named {
  Column column;
  bool mail;
};

// Every name of a column, folded: our own six under their names and the
// window's, then the mail services' columns.
const std::map<std::string, Named, std::less<>>& columnsByName() {
  static const auto byName = [] {
    std::map<std::string, Named, std::less<>> names;
    for (Field field : kFields)
      for (std::string_view name : {columnOf(field), mappingOf(field).label})
        names.emplace(foldedCase(name), Named{ownColumn(field), false});
    for (std::size_t i = 0; i < kMailColumns.size(); ++i) {
      const KnownColumn& known = kMailColumns[i];
      for (std::string_view name : namesOf(known))
        names.emplace(foldedCase(name),
                      Named{{known.holds, "", known.field, static_cast<int>(i) + 1}, true});
    }
    return names;
  }();
  return byName;
}

// The column that a folded header cell names.
Named columnNamed(std::string_view name) {
  const auto& byName = columnsByName();
  if (auto found = byName.find(name); found != byName.end()) return found->second;
  if (std::optional<Holds> google = googleColumn(name))
    return {{*google, "", std::nullopt, kGoogleRank}, true};
  return {Column{}, false};
}

std::string nameColumnsLookedFor() {
  const FieldMapping& name = mappingOf(Field::Name);
  std::string names = std::string(name.column) + ", " + std::string(name.label);
  for (const KnownColumn& known : kMailColumns)
    if (namesContact(known.holds))
      for (std::string_view other : namesOf(known)) names += ", " + std::string(other);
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
    std::string name = foldedCase(written);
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
