#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <map>
#include <optional>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/mapping.h"
#include "exchange/messenger_uri.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_labels.h"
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

// A fault that leaves one card out and lets reading go on after it.
struct BrokenCard {
  int line;
  std::string what;
};

// What holds for the whole file while its cards are read.
struct FileReading {
  TextEncoding encoding;
  std::vector<Warning>& warnings;
  bool guessed = false;  // a value has been read as the code page, and said so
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

// The name from N when a card has no FN, or a blank one: family, given
// and additional names, as a Russian phone book lists them.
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
  Card(int line, FileReading& file) : begin_(line), file_(file) {}
  int begin() const { return begin_; }

  void take(const ContentLine& line) {
    const std::string& name = line.name;
    if (name == "VERSION") {
      checkVersion(line);
    } else if (name == "FN") {
      add(Field::Name, text(line, columnOf(Field::Name)), line);
    } else if (name == "N") {
      std::string value = decoded(line, columnOf(Field::Name));
      addCandidate(namesFromN_,
                   nameFromComponents(version21_ ? splitComponents21(value) : splitComponents(value)),
                   line);
    } else if (name == "TEL") {
      takeNumber(line);
    } else if (name == "X-ABLABEL" && !line.group.empty()) {
      groupLabels_.emplace(line.group, appleLabel(text(line, name)));
    } else if (name == "EMAIL") {
      add(Field::E_mail, text(line, columnOf(Field::E_mail)), line);
    } else if (name == "IMPP") {
      std::string value = decoded(line, columnOf(Field::QQ));
      if (std::optional<std::string> number = messengerNumber(value)) {
        add(Field::QQ, std::move(*number), line);
      } else {
        notes_.push_back({line.line, "IMPP " + quotedText(value) + " is not ICQ; dropped"});
      }
    } else if (name == kMessengerLegacyProperty) {
      add(Field::QQ, text(line, columnOf(Field::QQ)), line);
    }
  }

  // The name read so far, for a card that is left out.
  std::string nameSoFar() const {
    const std::vector<Candidate>& names = candidates_[0].empty() ? namesFromN_ : candidates_[0];
    return names.empty() ? std::string() : names.front().value;
  }

  Record finish(int ordinal, std::vector<Warning>& warnings) {
    Record record{begin_, {}, {}};
    if (candidates_[0].empty()) candidates_[0] = std::move(namesFromN_);
    std::vector<Note> dropped;
    for (Field field : kFields) {
      auto i = static_cast<std::size_t>(field);
      record.fields[i] = choose(field, candidates_[i], dropped);
    }
    for (auto& [number, group] : otherNumbers_) {
      auto named = groupLabels_.find(group);
      if (!group.empty() && named != groupLabels_.end()) number.label = named->second;
      record.otherNumbers.push_back(std::move(number));
    }
    const std::string label = contactLabel(record.fields[0], ordinal);
    for (std::vector<Note>* notes : {&notes_, &dropped})
      for (const Note& note : *notes) warnings.push_back({note.line, label + ": " + note.text});
    return record;
  }

 private:
  void checkVersion(const ContentLine& line) {
    if (std::find(kVersions.begin(), kVersions.end(), line.value) == kVersions.end())
      throw BrokenCard{line.line, "vCard version " + quotedText(line.value) +
                                      " is not one of 2.1, 3.0 and 4.0"};
    version21_ = line.value == kVersions[0];
  }

  // A number of a type with no field of its own waits for the book to
  // place it, with the label the exporter gave it.
  void takeNumber(const ContentLine& line) {
    std::optional<Field> field = telField(line);
    std::string value = text(line, field ? columnOf(*field) : line.name);
    if (isUri(line) && startsWithIgnoringCase(value, "tel:")) value.erase(0, 4);
    if (field) {
      add(*field, std::move(value), line);
    } else if (!trimmed(value).empty()) {
      otherNumbers_.push_back({{line.line, std::move(value), typeLabel(line)}, line.group});
    }
  }

  // `what` names the value in a note: a field's column or a property.
  std::string decoded(const ContentLine& line, std::string_view what) {
    Decoding how;
    std::string value = decodedValue(line, file_.encoding, &how);
    if (how == Decoding::UnknownCharset)
      notes_.push_back({line.line, std::string(what) + ": charset " +
                                       quotedText(line.parameter("CHARSET")[0]) +
                                       " is unknown; read as UTF-8"});
    if (how == Decoding::NotUtf8)
      throw FormatError(line.line, "not UTF-8 text, though UTF-8 was asked for");
    if (how == Decoding::ReadAsCodePage && !file_.guessed) {
      file_.warnings.push_back({line.line, "not UTF-8; read as Windows-1251"});
      file_.guessed = true;
    }
    return value;
  }

  std::string text(const ContentLine& line, std::string_view what) {
    std::string value = decoded(line, what);
    return version21_ ? value : unescapeText(value);
  }

  // A blank value says nothing, so it neither wins a field nor is dropped.
  static void addCandidate(std::vector<Candidate>& to, std::string value,
                           const ContentLine& line) {
    if (!trimmed(value).empty()) to.push_back({std::move(value), rankOf(line), line.line});
  }

  void add(Field field, std::string value, const ContentLine& line) {
    addCandidate(candidates_[static_cast<std::size_t>(field)], std::move(value), line);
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
  FileReading& file_;
  bool version21_ = false;  // whose simple values have no escapes
  std::array<std::vector<Candidate>, kFieldCount> candidates_;
  std::vector<Candidate> namesFromN_;
  std::vector<std::pair<OtherNumber, std::string>> otherNumbers_;  // and the group
  std::map<std::string, std::string> groupLabels_;
  std::vector<Note> notes_;
};

bool is(const ContentLine& line, std::string_view name) {
  return line.name == name && lowerCase(line.value) == "vcard";
}

bool is(const LogicalLine& logical, std::string_view text) {
  return upperCase(logical.text) == text;
}

ContentLine contentLineOf(const LogicalLine& logical) {
  try {
    return parseContentLine(logical);
  } catch (const FormatError& fault) {
    throw BrokenCard{fault.line(), fault.what()};
  }
}

// Reads card after card. A broken card is left out with a warning, and
// reading goes on at the next BEGIN:VCARD; only a file of which no card
// can be read is refused.
class CardReader {
 public:
  explicit CardReader(TextEncoding encoding) : file_{encoding, result_.warnings} {}

  void read(const LogicalLine& logical) {
    if (is(logical, "BEGIN:VCARD")) {
      if (card_)
        leaveOut({card_->begin(), "no END:VCARD before the BEGIN:VCARD of line " +
                                      std::to_string(logical.line)});
      card_.emplace(logical.line, file_);
      outside_ = Outside::Text;
    } else if (card_) {
      readInCard(logical);
    } else if (outside_ == Outside::FileStart) {
      throw FormatError(logical.line, "expected BEGIN:VCARD");
    } else if (outside_ == Outside::InBrokenCard) {
      if (is(logical, "END:VCARD")) outside_ = Outside::Text;
    } else if (outside_ == Outside::Text) {
      result_.warnings.push_back({logical.line, "text outside a card; passed over"});
      outside_ = Outside::SaidText;
    }
  }

  ReadResult finish() {
    if (card_) leaveOut({card_->begin(), "this card has no END:VCARD"});
    if (result_.records.empty() && firstFault_)
      throw FormatError(firstFault_->line, firstFault_->what);
    return std::move(result_);
  }

 private:
  // Where a line outside a card stands.
  enum class Outside { FileStart, InBrokenCard, Text, SaidText };

  void readInCard(const LogicalLine& logical) {
    try {
      ContentLine line = contentLineOf(logical);
      if (is(line, "END")) {
        int ordinal = static_cast<int>(result_.records.size()) + 1;
        result_.records.push_back(card_->finish(ordinal, result_.warnings));
        card_.reset();
      } else {
        card_->take(line);
      }
    } catch (const BrokenCard& fault) {
      leaveOut(fault);
      outside_ = Outside::InBrokenCard;
    }
  }

  void leaveOut(const BrokenCard& fault) {
    std::string name = card_->nameSoFar();
    std::string who = name.empty() ? "the card of line " + std::to_string(card_->begin())
                                   : contactLabel(name, 0);
    result_.warnings.push_back({fault.line, who + ": " + fault.what + "; left out"});
    if (!firstFault_) firstFault_ = fault;
    card_.reset();
  }

  ReadResult result_;
  FileReading file_;
  std::optional<Card> card_;
  Outside outside_ = Outside::FileStart;
  std::optional<BrokenCard> firstFault_;
};

}  // namespace

ReadResult readVCards(std::string_view text, TextEncoding encoding) {
  CardReader reader(encoding);
  for (const LogicalLine& logical : logicalLines(text)) reader.read(logical);
  return reader.finish();
}

}  // namespace mirvane
