#include "exchange/record_draft.h"

#include <algorithm>
#include <tuple>

#include "book/code_page.h"
#include "book/table.h"
#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/mapping.h"
#include "exchange/text_encoding.h"

namespace mirvane {
namespace {

constexpr std::string_view kMailScheme = "mailto:";

bool blank(std::string_view text) { return trimmed(text).empty(); }

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view part : parts) {
    part = trimmed(part);
    if (part.empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += part;
  }
  return name;
}

// A value that cannot be an address (an Exchange X.500 path, a stray
// word) is kept only when no other is offered.
bool unlikelyAddress(Field field, const std::string& value) {
  return field == Field::E_mail && value.find('@') == std::string::npos;
}

// The length of the scheme that the address begins with, as the book
// will hold it: a letter with a mark counts as its base letter, and one
// whose base is a blank ("˙") is trimmed before the scheme as a blank
// is, so that what is stored never reads as a scheme when it is read
// again.
std::size_t schemeLength(std::string_view address, std::string_view scheme) {
  std::string held;
  for (std::size_t pos = 0; pos < address.size();) {
    const std::size_t start = pos;
    decodeUtf8(address, pos);
    held += utf8ToCodePage(address.substr(start, pos - start));
    if (trimmed(held).empty()) held.clear();
    if (held.size() >= scheme.size())
      return held.size() == scheme.size() && startsWithIgnoringCase(held, scheme) ? pos : 0;
  }
  return 0;
}

// An address copied from a web page's link keeps its scheme, at times more
// than once, and a number written as a URI ("tel:+7...") has one with or
// without VALUE=uri. Taken after the text is cleaned, as format characters
// may hide it.
std::string_view withoutScheme(std::string_view address, std::string_view scheme) {
  address = trimmed(address);
  for (std::size_t length; (length = schemeLength(address, scheme)) > 0;)
    address = trimmed(address.substr(length));
  return address;
}

}  // namespace

void RecordDraft::add(std::vector<Candidate>& to, std::string text, int rank, int line) {
  if (!blank(text)) to.push_back({std::move(text), rank, line});
}

void RecordDraft::offer(Field field, std::string_view value, int rank, int line) {
  std::string text = normalizedText(value);
  if (field == Field::E_mail) text = std::string(withoutScheme(text, kMailScheme));
  if (isNumber(field)) text = std::string(withoutScheme(text, kTelScheme));
  add(candidates_[static_cast<std::size_t>(field)], std::move(text), rank, line);
}

void RecordDraft::offerNameParts(std::string_view given, std::string_view middle,
                                 std::string_view family, int rank, int line) {
  add(namesFromParts_, normalizedText(joined({given, middle, family})), rank, line);
}

void RecordDraft::offerStandIn(StandIn kind, std::string_view value) {
  std::string& kept = standIns_[static_cast<std::size_t>(kind)];
  if (blank(kept)) kept = normalizedText(value);
}

void RecordDraft::addOtherNumber(OtherNumber number) {
  const std::string text = normalizedText(number.text);
  number.text = withoutScheme(text, kTelScheme);
  if (!blank(number.text)) otherNumbers_.push_back(std::move(number));
}

void RecordDraft::note(int line, std::string text) { notes_.push_back({line, std::move(text)}); }

const RecordDraft::Candidate* RecordDraft::best(Field field, const std::vector<Candidate>& all) {
  if (all.empty()) return nullptr;
  return &*std::min_element(all.begin(), all.end(), [field](const auto& a, const auto& b) {
    return std::tuple(unlikelyAddress(field, a.value), a.rank) <
           std::tuple(unlikelyAddress(field, b.value), b.rank);
  });
}

const RecordDraft::Candidate* RecordDraft::choose(Field field, const std::vector<Candidate>& all) {
  const Candidate* kept = best(field, all);
  for (const Candidate& other : all)
    if (other.value != kept->value)
      note(other.line, std::string(columnOf(field)) + ": kept " + quotedText(kept->value) +
                           ", dropped " + quotedText(other.value));
  return kept;
}

// A contact without a name is shown by phones under its organization,
// nickname, e-mail or number, in that order.
std::string RecordDraft::standInName(const Record& record) {
  auto field = [&](Field f) -> std::string_view {
    return record.fields[static_cast<std::size_t>(f)];
  };
  const std::pair<std::string_view, std::string_view> standIns[] = {
      {"organization", standIns_[0]},
      {"nickname", standIns_[1]},
      {"e-mail", field(Field::E_mail)},
      {"number", field(Field::Mobile)},
      {"number", field(Field::Tel)},
      {"number", field(Field::Fax)},
      {"number", otherNumbers_.empty() ? std::string_view() : otherNumbers_.front().text}};
  for (auto [what, text] : standIns) {
    if (blank(text)) continue;
    note(line_, "no name; named by its " + std::string(what));
    return std::string(text);
  }
  return {};
}

Record RecordDraft::finish(int ordinal, std::vector<Warning>& warnings) {
  Record record{.line = line_};
  if (const Candidate* parts = best(Field::Name, namesFromParts_))
    record.namePartsFrom = parts->line;
  if (candidates_[0].empty()) candidates_[0] = std::move(namesFromParts_);
  for (Field field : kFields) {
    if (const Candidate* kept = choose(field, candidates_[static_cast<std::size_t>(field)])) {
      record.fields[field] = kept->value;
      record.from[field] = kept->line;
    }
  }
  if (record.fields[0].empty()) record.fields[0] = standInName(record);
  record.otherNumbers = std::move(otherNumbers_);
  const std::string label = contactLabel(record.fields[0], ordinal);
  for (const Warning& n : notes_) warnings.push_back({n.line, label + ": " + n.text});
  return record;
}

void deliver(ReadSink& sink, Record record, std::vector<Warning>& warnings) {
  for (Warning& warning : warnings) sink.warn(std::move(warning));
  sink.take(std::move(record));
}

}  // namespace mirvane
