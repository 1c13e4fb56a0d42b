#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>

#include "exchange/ascii_case.h"
#include "exchange/mapping.h"
#include "exchange/messenger_uri.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_lines.h"

namespace mirvane {
namespace {

constexpr std::array<std::string_view, 3> kVersions = {"2.1", "3.0", "4.0"};
constexpr int kNoPreference = INT_MAX;

struct Candidate {
  std::string value;
  int rank;
  int line;
};

struct Note {
  int line;
  std::string text;  // the contact's label goes before it
};

int rankOf(const ContentLine& line) {
  for (const std::string& pref : line.parameter("PREF")) {
    int rank = 0;
    const char* end = pref.data() + pref.size();
    auto [stop, error] = std::from_chars(pref.data(), end, rank);
    if (error == std::errc() && stop == end && rank >= 1 && rank <= 100) return rank;
  }
  std::vector<std::string> types = line.parameter("TYPE");
  return std::find(types.begin(), types.end(), "pref") != types.end() ? 1 : kNoPreference;
}

// vCard 4.0 marks a number given as a "tel:" address; any other value is
// text, whatever it begins with.
bool isUri(const ContentLine& line) {
  std::vector<std::string> value = line.parameter("VALUE");
  return std::find(value.begin(), value.end(), "uri") != value.end();
}

std::optional<Field> telField(const ContentLine& line) {
  std::vector<std::string> types = line.parameter("TYPE");
  for (Field field : kTelFields)
    if (std::find(types.begin(), types.end(), mappingOf(field).telType) != types.end())
      return field;
  return std::nullopt;
}

// The name from N when a card has no FN: family, given and additional
// names, as a Russian phone book lists them.
std::string nameFromComponents(const std::vector<std::string>& parts) {
  std::string name;
  for (std::size_t i = 0; i < std::min<std::size_t>(parts.size(), 3); ++i) {
    if (parts[i].empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += parts[i];
  }
  return name;
}

class Card {
 public:
  explicit Card(int line) : begin_(line) {}
  int begin() const { return begin_; }

  void take(const ContentLine& line) {
    const std::string& name = line.name;
    if (name == "VERSION") {
      checkVersion(line);
    } else if (name == "FN") {
      add(Field::Name, text(line, Field::Name), line);
    } else if (name == "N") {
      namesFromN_.push_back({nameFromComponents(splitComponents(decoded(line, Field::Name))),
                             rankOf(line), line.line});
    } else if (name == "TEL") {
      std::optional<Field> field = telField(line);
      std::string value = text(line, field.value_or(Field::Mobile));
      if (isUri(line) && startsWithIgnoringCase(value, "tel:")) value.erase(0, 4);
      if (field) {
        add(*field, value, line);
      } else {
        notes_.push_back(
            {line.line, "TEL " + quotedText(value) + " is none of fax, cell, home; dropped"});
      }
    } else if (name == "EMAIL") {
      add(Field::E_mail, text(line, Field::E_mail), line);
    } else if (name == "IMPP") {
      std::string value = decoded(line, Field::QQ);
      if (std::optional<std::string> number = messengerNumber(value)) {
        add(Field::QQ, std::move(*number), line);
      } else {
        notes_.push_back({line.line, "IMPP " + quotedText(value) + " is not ICQ; dropped"});
      }
    } else if (name == kMessengerLegacyProperty) {
      add(Field::QQ, text(line, Field::QQ), line);
    }
  }

  Record finish(int ordinal, std::vector<Warning>& warnings) {
    Record record{begin_, {}, {}};
    if (candidates_[0].empty()) candidates_[0] = std::move(namesFromN_);
    std::vector<Note> dropped;
    for (Field field : kFields) {
      auto i = static_cast<std::size_t>(field);
      record.fields[i] = choose(field, candidates_[i], dropped);
    }
    const std::string label = contactLabel(record.fields[0], ordinal);
    for (std::vector<Note>* notes : {&notes_, &dropped})
      for (const Note& note : *notes) warnings.push_back({note.line, label + ": " + note.text});
    return record;
  }

 private:
  void checkVersion(const ContentLine& line) {
    if (std::find(kVersions.begin(), kVersions.end(), line.value) == kVersions.end())
      throw FormatError(
          line.line, "vCard version " + quotedText(line.value) + " is not one of 2.1, 3.0 and 4.0");
  }

  std::string decoded(const ContentLine& line, Field field) {
    bool known = true;
    std::string value = decodedValue(line, &known);
    if (!known)
      notes_.push_back({line.line, std::string(columnOf(field)) + ": charset " +
                                       quotedText(line.parameter("CHARSET")[0]) +
                                       " is unknown; read as UTF-8"});
    return value;
  }

  std::string text(const ContentLine& line, Field field) {
    return unescapeText(decoded(line, field));
  }

  void add(Field field, std::string value, const ContentLine& line) {
    candidates_[static_cast<std::size_t>(field)].push_back(
        {std::move(value), rankOf(line), line.line});
  }

  static std::string choose(Field field, const std::vector<Candidate>& all,
                            std::vector<Note>& dropped) {
    if (all.empty()) return {};
    auto kept =
        std::min_element(all.begin(), all.end(),
                         [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    for (const Candidate& other : all)
      if (other.value != kept->value)
        dropped.push_back({other.line, std::string(columnOf(field)) + ": kept " +
                                           quotedText(kept->value) + ", dropped " +
                                           quotedText(other.value)});
    return kept->value;
  }

  int begin_;
  std::array<std::vector<Candidate>, kFieldCount> candidates_;
  std::vector<Candidate> namesFromN_;
  std::vector<Note> notes_;
};

bool is(const ContentLine& line, std::string_view name) {
  return line.name == name && lowerCase(line.value) == "vcard";
}

bool beginsCard(const LogicalLine& logical) { return upperCase(logical.text) == "BEGIN:VCARD"; }

}  // namespace

ReadResult readVCards(std::string_view text, TextEncoding /*encoding*/) {
  ReadResult result;
  std::optional<Card> card;
  for (const LogicalLine& logical : logicalLines(text)) {
    if (!card) {
      if (!beginsCard(logical)) throw FormatError(logical.line, "expected BEGIN:VCARD");
      card.emplace(logical.line);
      continue;
    }
    ContentLine line = parseContentLine(logical);
    if (is(line, "BEGIN")) {
      throw FormatError(line.line,
                        "BEGIN:VCARD inside the card of line " + std::to_string(card->begin()));
    } else if (is(line, "END")) {
      result.records.push_back(
          card->finish(static_cast<int>(result.records.size()) + 1, result.warnings));
      card.reset();
    } else {
      card->take(line);
    }
  }
  if (card) throw FormatError(card->begin(), "this card has no END:VCARD");
  return result;
}

}  // namespace mirvane
