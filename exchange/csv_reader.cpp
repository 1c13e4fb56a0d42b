#include <algorithm>
#include <array>
#include <utility>

#include "book/code_page.h"
#include "book/table.h"
#include "exchange/csv.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_rows.h"
#include "exchange/mapping.h"
#include "exchange/utf8.h"

namespace mirvane {
namespace {

// Google writes several numbers or e-mails of one type into one cell, and
// marks the primary one by starting its type with a star ("* Mobile").
constexpr std::string_view kMultiValueSeparator = " ::: ";
constexpr char kPrimaryMark = '*';

void requireUtf8(std::string_view text) {
  std::size_t bad = firstNonUtf8(text);
  if (bad == std::string_view::npos) return;
  std::string_view before = text.substr(0, bad);
  int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  throw FormatError(line, "not UTF-8 text; save the file as CSV in UTF-8");
}

// Spreadsheets on Russian-language systems save CSV in the book's own code
// page, so text that is not UTF-8 is read as that; a byte order mark says
// UTF-8 for certain.
std::string utf8Text(std::string_view bytes, TextEncoding encoding,
                     std::vector<Warning>& warnings) {
  std::string_view text = withoutByteOrderMark(bytes);
  if (encoding == TextEncoding::Windows1251) return codePageToUtf8(text);
  if (encoding == TextEncoding::Utf8 || text.size() != bytes.size() ||
      firstNonUtf8(text) == std::string_view::npos) {
    requireUtf8(text);
    return std::string(text);
  }
  warnings.push_back({0, "not UTF-8 text; read as Windows-1251"});
  return codePageToUtf8(text);
}

bool blank(const Row& row) {
  return std::all_of(row.cells.begin(), row.cells.end(),
                     [](const std::string& cell) { return cell.empty(); });
}

struct Candidate {
  std::string value;
  bool primary;
  int rank;
};

struct Type {
  std::string label;
  bool primary = false;
};

Type typeOf(std::string_view text) {
  text = trimmed(text);
  bool primary = !text.empty() && text[0] == kPrimaryMark;
  if (primary) text = trimmed(text.substr(1));
  return {std::string(text), primary};
}

// The values of a Google cell, blanks left out.
std::vector<std::string> multiValues(std::string_view cell) {
  std::vector<std::string> values;
  for (std::size_t from = 0; from <= cell.size();) {
    std::size_t at = std::min(cell.find(kMultiValueSeparator, from), cell.size());
    std::string_view value = trimmed(cell.substr(from, at - from));
    if (!value.empty()) values.emplace_back(value);
    from = at + kMultiValueSeparator.size();
  }
  return values;
}

std::string keptAndDropped(std::string_view what, const std::string& kept,
                           const std::string& dropped) {
  return std::string(what) + ": kept " + quotedText(kept) + ", dropped " + quotedText(dropped);
}

class Contact {
 public:
  Contact(const Header& header, Row& row) : header_(header), row_(row) {}

  Record read(int ordinal, std::vector<Warning>& warnings) {
    Record record{row_.line, {}, {}};
    for (std::size_t i = 0; i < row_.cells.size(); ++i) take(header_.columns[i], i, record);
    record.fields[static_cast<std::size_t>(Field::Name)] = name();
    for (Field field : {Field::Mobile, Field::Tel, Field::E_mail, Field::Fax})
      record.fields[static_cast<std::size_t>(field)] = choose(field);
    const std::string label = contactLabel(record.fields[0], ordinal);
    for (const std::string& note : notes_) warnings.push_back({row_.line, label + ": " + note});
    return record;
  }

 private:
  void take(const Column& column, std::size_t i, Record& record) {
    std::string& cell = row_.cells[i];
    switch (column.holds) {
      case Holds::Nothing:
      case Holds::Type:
        break;
      case Holds::Messenger:
        record.fields[static_cast<std::size_t>(Field::QQ)] = std::move(cell);
        break;
      case Holds::Phone:
      case Holds::Email:
        takeValue(column, cell, record);
        break;
      default:
        std::string& part = names_[static_cast<std::size_t>(column.holds)];
        if (trimmed(part).empty()) part = std::move(cell);
    }
  }

  // Our own header's cells are taken as they are; a mail service's may
  // hold several values.
  void takeValue(const Column& column, const std::string& cell, Record& record) {
    std::vector<std::string> values = header_.mailService ? multiValues(cell)
                                                          : std::vector<std::string>{cell};
    if (values.empty() || trimmed(values[0]).empty()) return;
    for (std::size_t i = 1; i < values.size(); ++i)
      notes_.push_back(keptAndDropped(column.name, values[0], values[i]));
    Type type = column.typeColumn < 0 ? Type{column.name}
                                      : typeOf(row_.cells[column.typeColumn]);
    std::optional<Field> field = column.holds == Holds::Email ? Field::E_mail
                                 : column.typeColumn < 0      ? column.field
                                                              : fieldOfPhoneLabel(type.label);
    if (field) {
      candidates_[static_cast<std::size_t>(*field)].push_back(
          {std::move(values[0]), type.primary, column.rank});
    } else {
      record.otherNumbers.push_back({row_.line, std::move(values[0]), std::move(type.label)});
    }
  }

  // The primary value wins its field, then the preferred column, then the
  // first in the row.
  std::string choose(Field field) {
    const std::vector<Candidate>& all = candidates_[static_cast<std::size_t>(field)];
    if (all.empty()) return {};
    auto kept = std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return std::pair(!a.primary, a.rank) < std::pair(!b.primary, b.rank);
    });
    for (const Candidate& other : all)
      if (other.value != kept->value)
        notes_.push_back(keptAndDropped(columnOf(field), kept->value, other.value));
    return kept->value;
  }

  // A display name as it stands; else the parts with the family name
  // first, as a Russian phone book lists people and as the vCard reader
  // builds a name from N; else what the contact is known by.
  std::string name() const {
    const std::string& full = part(Holds::FullName);
    if (!trimmed(full).empty()) return full;
    std::string joined;
    for (Holds holds : {Holds::FamilyName, Holds::GivenName, Holds::MiddleName}) {
      std::string_view text = trimmed(part(holds));
      if (text.empty()) continue;
      if (!joined.empty()) joined.push_back(' ');
      joined += text;
    }
    if (!joined.empty()) return joined;
    for (Holds holds : {Holds::Nickname, Holds::Company})
      if (!trimmed(part(holds)).empty()) return part(holds);
    return full;
  }

  const std::string& part(Holds holds) const { return names_[static_cast<std::size_t>(holds)]; }

  const Header& header_;
  Row& row_;
  std::array<std::string, static_cast<std::size_t>(Holds::Company) + 1> names_;
  std::array<std::vector<Candidate>, kFieldCount> candidates_;
  std::vector<std::string> notes_;
};

}  // namespace

ReadResult readCsv(std::string_view bytes, TextEncoding encoding) {
  ReadResult result;
  const std::string text = utf8Text(bytes, encoding, result.warnings);
  Rows rows(text, separatorOf(text));
  Row row;
  if (!rows.next(row)) throw FormatError(1, "no header row");
  const Header header = readHeader(row.cells, row.line, result.warnings);
  while (rows.next(row)) {
    if (blank(row)) continue;
    if (row.cells.size() != header.columns.size())
      throw FormatError(row.line, std::to_string(row.cells.size()) +
                                      " fields where the header has " +
                                      std::to_string(header.columns.size()));
    const int ordinal = static_cast<int>(result.records.size()) + 1;
    result.records.push_back(Contact(header, row).read(ordinal, result.warnings));
  }
  return result;
}

}  // namespace mirvane
