#include <algorithm>
#include <array>
#include <functional>

#include "book/table.h"
#include "exchange/csv.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_encoding.h"
#include "exchange/csv_rows.h"
#include "exchange/labels.h"
#include "exchange/record_draft.h"
#include "exchange/text_encoding.h"

namespace mirvane {
namespace {

// Google writes several numbers or e-mails of one type into one cell, and
// marks the primary one by starting its type with a star ("* Mobile").
constexpr std::string_view kMultiValueSeparator = " ::: ";
constexpr char kPrimaryMark = '*';
// The primary value wins its field before any column's rank counts.
constexpr int kNotPrimary = 1000;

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

std::vector<std::string> multiValues(std::string_view cell) {
  std::vector<std::string> values;
  for (std::size_t from = 0; from <= cell.size(); from += kMultiValueSeparator.size()) {
    std::size_t at = std::min(cell.find(kMultiValueSeparator, from), cell.size());
    values.emplace_back(cell.substr(from, at - from));
    from = at;
  }
  return values;
}

class Contact {
 public:
  Contact(const Header& header, const Row& row) : header_(header), row_(row), draft_(row.line) {}

  void read(int ordinal, ReadSink& sink) {
    for (std::size_t i = 0; i < row_.cells.size(); ++i) take(header_.columns[i], row_.cells[i]);
    draft_.offerNameParts(part(Holds::GivenName), part(Holds::MiddleName), part(Holds::FamilyName),
                          0, row_.line);
    std::vector<Warning> warnings;
    Record record = draft_.finish(ordinal, warnings);
    deliver(sink, std::move(record), warnings);
  }

  // A download that stopped inside a letter leaves the last row's last
  // cell without it.
  void noteCut(std::size_t cell) {
    draft_.note(row_.line, "the file ends inside a letter of column " +
                               quotedText(header_.columns[cell].name) + "; that letter is lost");
  }

 private:
  void take(const Column& column, const std::string& cell) {
    switch (column.holds) {
      case Holds::Nothing:
      case Holds::Type:
        break;
      case Holds::FullName:
        draft_.offer(Field::Name, cell, column.rank, row_.line);
        break;
      case Holds::Company:
        draft_.offerStandIn(StandIn::Organization, cell);
        break;
      case Holds::Nickname:
        draft_.offerStandIn(StandIn::Nickname, cell);
        break;
      case Holds::Number:
      case Holds::Email:
        takeValue(column, cell);
        break;
      default:
        std::string& kept = names_[static_cast<std::size_t>(column.holds)];
        if (trimmed(kept).empty()) kept = cell;
    }
  }

  // Our own header's cells are taken as they are; a mail service's may
  // hold several values, which compete as values of separate columns do.
  void takeValue(const Column& column, const std::string& cell) {
    Type type = column.typeColumn < 0 ? Type{column.name} : typeOf(row_.cells[column.typeColumn]);
    std::optional<Field> field = column.holds == Holds::Email ? Field::E_mail
                                 : column.typeColumn < 0      ? column.field
                                                              : fieldOfLabel(type.label);
    int rank = column.rank + (type.primary ? 0 : kNotPrimary);
    for (std::string& value : header_.mailService ? multiValues(cell) : std::vector{cell}) {
      if (field)
        draft_.offer(*field, value, rank, row_.line);
      else
        draft_.addOtherNumber({row_.line, std::move(value), type.label});
    }
  }

  const std::string& part(Holds holds) const { return names_[static_cast<std::size_t>(holds)]; }

  const Header& header_;
  const Row& row_;
  RecordDraft draft_;
  std::array<std::string, static_cast<std::size_t>(Holds::Company) + 1> names_;
};

// A row that Excel cut short after its last filled cell gets the missing
// cells empty. Blank cells past the header's last are an exporter's
// separator at the end of each line only where every row has them: in one
// row alone they are a text with a separator of its own, such as an
// unquoted "Иванов, Пётр", whose cells would all move one column on.
class RowFitter {
 public:
  explicit RowFitter(std::size_t columns) : columns_(columns) {}

  void fit(Row& row) {
    const bool extra = row.cells.size() > columns_;
    if (!trailing_) {
      trailing_ = extra;
      first_ = {row.line, row.cells.size()};
    }
    const auto past = row.cells.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(columns_, row.cells.size()));
    const bool blank = std::all_of(past, row.cells.end(),
                                   [](const std::string& c) { return trimmed(c).empty(); });
    if (extra && (!*trailing_ || !blank))
      refuse(row.line, row.cells.size());
    if (!extra && *trailing_) refuse(first_.line, first_.cells);
    row.cells.resize(columns_);
  }

 private:
  struct Width {
    int line = 0;
    std::size_t cells = 0;
  };

  [[noreturn]] void refuse(int line, std::size_t cells) const {
    throw FormatError(line, std::to_string(cells) + " fields where the header has " +
                                std::to_string(columns_));
  }

  std::size_t columns_;
  std::optional<bool> trailing_;  // whether the first row has cells past the header's
  Width first_;
};

}  // namespace

void readCsv(std::string_view bytes, TextEncoding encoding, ReadSink& sink) {
  std::string storage;
  const bool marked = bytes.starts_with(kUtf8Mark);
  std::string_view text = fileText(bytes, encoding, storage, sink);
  // Exports joined into one may put a mark of their own before the header.
  while (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  CellDecoder decoder(text, encoding, marked, sink);
  const std::optional<char> declared = declaredSeparator(text);
  Rows rows(text, declared.value_or(separatorOf(text)));
  Row row;
  if (declared) rows.next(row);
  if (!rows.next(row)) return;
  decoder.decode(row);
  const Header header = readHeader(row.cells, row.line, sink);
  RowFitter fitter(header.columns.size());
  for (int ordinal = 1; rows.next(row);) {
    if (std::all_of(row.cells.begin(), row.cells.end(), std::mem_fn(&std::string::empty))) continue;
    const std::size_t last = row.cells.size() - 1;
    fitter.fit(row);
    decoder.decode(row);
    Contact contact(header, row);
    if (rows.atEnd() && decoder.cutLetter() && last < header.columns.size()) contact.noteCut(last);
    contact.read(ordinal++, sink);
  }
}

}  // namespace mirvane
