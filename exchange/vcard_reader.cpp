#include "exchange/vcard_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <utility>

#include "book/table.h"
#include "exchange/ascii_case.h"
#include "exchange/labels.h"
#include "exchange/mapping.h"
#include "exchange/record_draft.h"
#include "exchange/vcard_codec.h"
#include "exchange/vcard_escapes.h"
#include "exchange/vcard_lines.h"

namespace mirvane {
namespace {

constexpr int kNoPreference = INT_MAX;

int rankOf(const ContentLine& line) {
  for (const std::string& pref : line.parameter("PREF")) {
    int rank = 0;
    const char* end = pref.data() + pref.size();
    auto [stop, error] = std::from_chars(pref.data(), end, rank);
    if (error == std::errc() && stop == end && rank >= 1 && rank <= 100) return rank;
  }
  return line.has("TYPE", "pref") ? 1 : kNoPreference;
}

bool is(const ContentLine& line, Field field) { return line.name == mappingOf(field).property; }

std::string heldCardText(const std::string& property) {
  return property + " holds a card of its own; left out";
}

// "BEGIN:VCARD" or "END:VCARD" in any case, blanks after the word or the
// line ignored, as readers in the wild take them.
bool isBoundary(std::string_view text, std::string_view word) {
  if (!startsWithIgnoringCase(text, word)) return false;
  text.remove_prefix(word.size());
  text = text.substr(0, text.find_last_not_of(" \t") + 1);
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
  return text.size() == 6 && lowerCase(text) == ":vcard";
}

class Card {
 public:
  Card(int line, TextDecoder& decoder) : draft_(line), decoder_(decoder) {}
  int begin() const { return draft_.line(); }
  void note(int line, std::string text) { draft_.note(line, std::move(text)); }

  void take(const ContentLine& line) {
    sayUnreadable();
    const std::string& name = line.name;
    if (name == "VERSION") {
      takeVersion(line);
    } else if (is(line, Field::Name) || name == kNamePartsProperty) {
      takeName(line);
    } else if (is(line, Field::Mobile)) {
      takeNumber(line);
    } else if (name == kAppleLabelProperty && !line.group.empty()) {
      groupLabels_.emplace(line.group, appleLabel(text(line)));
    } else if (is(line, Field::E_mail)) {
      draft_.offer(Field::E_mail, text(line), rankOf(line), line.line);
    } else if (is(line, Field::QQ)) {
      takeMessenger(line);
    } else if (name == kMessengerLegacyProperty || name == kQqProperty) {
      draft_.offer(Field::QQ, text(line), rankOf(line), line.line);
    } else if (name == kOrganizationProperty) {
      std::string value = decoded(line);
      draft_.offerStandIn(StandIn::Organization, splitComponents(value, version_)[0]);
    } else if (name == kNicknameProperty) {
      draft_.offerStandIn(StandIn::Nickname, text(line));
    } else if (name == kUidProperty) {
      uid_ = trimmed(line.value);
    } else if (std::find(kKindProperties.begin(), kKindProperties.end(), name) !=
               kKindProperties.end()) {
      group_ = lowerCase(trimmed(line.value)) == kGroupKind;
    }
    // 2.1 writes the card that AGENT holds on the lines after it, 3.0 in
    // its value.
    holder_ = name == kAgentProperty && trimmed(line.value).empty() ? name : std::string();
    if (name == kAgentProperty && startsWithIgnoringCase(trimmed(line.value), kCardBegin))
      draft_.note(line.line, heldCardText(name));
  }

  bool isGroup() const { return group_; }
  const std::string& uid() const { return uid_; }
  std::string& holder() { return holder_; }

  // A line that cannot be read is passed over, the card keeps the rest,
  // and lines one after another for one reason are said once.
  void skip(const FormatError& fault) {
    if (!unreadable_ || std::string_view(unreadable_->what()) != fault.what()) {
      sayUnreadable();
      unreadable_ = fault;
    }
    lastUnreadable_ = fault.line();
  }

  Record finish(int ordinal, CardEnd end, std::vector<Warning>& warnings) {
    sayUnreadable();
    for (const auto& [id, line] : alternatives_) offerName(line);
    for (auto& [number, group, rank] : otherNumbers_) {
      // An Apple label of the number's group names its type, or shows it.
      auto named = groupLabels_.find(group);
      std::optional<Field> field;
      if (named != groupLabels_.end()) {
        number.label = named->second;
        field = fieldOfLabel(number.label);
      }
      if (field)
        draft_.offer(*field, number.text, rank, number.line);
      else
        draft_.addOtherNumber(std::move(number));
    }
    Record record = draft_.finish(ordinal, warnings);
    record.end = end;
    record.version = version_;
    return record;
  }

 private:
  struct GroupedNumber {
    OtherNumber number;
    std::string group;
    int rank;
  };

  // Names in several languages share an ALTID: the Russian one stands for
  // them all, else the first.
  void takeName(const ContentLine& line) {
    std::vector<std::string> altid = line.parameter("ALTID");
    if (altid.empty()) return offerName(line);
    auto [kept, fresh] = alternatives_.try_emplace(line.name + ';' + altid[0], line);
    if (!fresh && isRussian(line) && !isRussian(kept->second)) kept->second = line;
  }

  static bool isRussian(const ContentLine& line) {
    std::vector<std::string> language = line.parameter("LANGUAGE");
    return !language.empty() && (language[0] == "ru" || language[0].starts_with("ru-"));
  }

  void offerName(const ContentLine& line) {
    if (line.name != kNamePartsProperty)
      return draft_.offer(Field::Name, text(line), rankOf(line), line.line);
    std::vector<std::string> parts = splitComponents(decoded(line), version_);
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    draft_.offerNameParts(parts[1], parts[2], parts[0], rankOf(line), line.line);
  }

  // A version this reader does not know is read as the others are.
  void takeVersion(const ContentLine& line) {
    std::optional<VCardVersion> version = versionNamed(line.value);
    if (!version)
      skip(FormatError(line.line, "vCard version " + quotedText(line.value) +
                                      " is not one of 2.1, 3.0 and 4.0"));
    version_ = version.value_or(VCardVersion::V3);
  }

  // A number of a type with no field of its own waits for the end of the
  // card, where its group's label may name a field.
  void takeNumber(const ContentLine& line) {
    std::optional<Field> field = telField(line);
    std::string value = text(line);
    if (field)
      draft_.offer(*field, value, rankOf(line), line.line);
    else
      otherNumbers_.push_back(
          {{line.line, std::move(value), typeLabel(line, decoder_)}, line.group, rankOf(line)});
  }

  // Apple's address books name the messenger apart from the address,
  // whose scheme may then be another's ("aim:").
  void takeMessenger(const ContentLine& line) {
    std::string value = decoded(line);
    if (std::optional<std::string> number = messengerOf(line, value))
      draft_.offer(Field::QQ, *number, rankOf(line), line.line);
    else
      draft_.note(line.line, "IMPP " + quotedText(value) + " is not ICQ; dropped");
  }

  std::string decoded(const ContentLine& line) {
    bool known;
    std::string value = decodedValue(line, decoder_, &known);
    if (!known) sayUnknownCharset(line);
    return value;
  }

  void sayUnknownCharset(const ContentLine& line) {
    draft_.note(line.line, line.name + ": charset " + quotedText(line.parameter("CHARSET")[0]) +
                               " is unknown; read as the file's text");
  }

  std::string text(const ContentLine& line) {
    bool known;
    std::string value = lineText(line, version_, decoder_, &known);
    if (!known) sayUnknownCharset(line);
    return value;
  }

  void sayUnreadable() {
    if (!unreadable_) return;
    const int first = unreadable_->line();
    draft_.note(first, (first == lastUnreadable_ ? "line " + std::to_string(first)
                                                 : "lines " + std::to_string(first) + "-" +
                                                       std::to_string(lastUnreadable_)) +
                           " cannot be read (" + unreadable_->what() + "); skipped");
    unreadable_.reset();
  }

  RecordDraft draft_;
  TextDecoder& decoder_;
  VCardVersion version_ = VCardVersion::V3;
  bool group_ = false;
  std::string uid_;
  std::string holder_;  // the property just read, when the lines after it hold a card
  std::vector<GroupedNumber> otherNumbers_;
  std::map<std::string, std::string> groupLabels_;
  std::map<std::string, ContentLine> alternatives_;  // by property and ALTID
  std::optional<FormatError> unreadable_;            // the first of the run of lines being skipped
  int lastUnreadable_ = 0;
};

// Reads card after card; a card cut short keeps what it has, with a
// warning. Only text that does not begin as a vCard file is refused.
class CardReader {
 public:
  CardReader(TextEncoding encoding, ReadSink& sink) : decoder_(encoding, sink), sink_(sink) {}

  void read(const LogicalLine& logical) {
    const bool begins = isBoundary(logical.text, "begin");
    if (nested_ > 0) {
      nested_ += begins ? 1 : isBoundary(logical.text, "end") ? -1 : 0;
    } else if (begins && card_ && !card_->holder().empty()) {
      card_->note(logical.line, heldCardText(std::exchange(card_->holder(), {})));
      nested_ = 1;
      heldBegin_ = logical.line;
    } else if (begins) {
      saySkippedStart();
      if (card_) {
        card_->note(logical.line,
                    "no END:VCARD before the BEGIN:VCARD of line " + std::to_string(logical.line));
        finishCard({logical.line, true});
      }
      card_.emplace(logical.line, decoder_);
      outside_ = Outside::Text;
    } else if (card_) {
      readInCard(logical);
    } else if (outside_ == Outside::FileStart) {
      skippedStart_.first = skippedStart_.first > 0 ? skippedStart_.first : logical.line;
      skippedStart_.last = logical.line;
    } else if (outside_ == Outside::Text) {
      sink_.warn({logical.line, "text outside a card; passed over"});
      outside_ = Outside::SaidText;
    }
  }

  // Text with no card at all is no vCard file.
  void finish() {
    if (outside_ == Outside::FileStart && skippedStart_.first > 0)
      throw FormatError(skippedStart_.first, "expected BEGIN:VCARD");
    if (!card_) return;
    card_->note(card_->begin(), "no END:VCARD before the end of the file");
    // Cut short inside the card a property holds, it ends where that card
    // begins: the held card's lines are none of its own.
    finishCard(nested_ > 0 ? CardEnd{heldBegin_, true} : CardEnd{});
  }

 private:
  // Where a line outside a card stands.
  enum class Outside { FileStart, Text, SaidText };

  struct Lines {
    int first = 0;
    int last = 0;
  };

  // Some exporters write a line of their own (ENCODING:UTF-8) before the
  // first card; the cards after it are read.
  void saySkippedStart() {
    if (outside_ != Outside::FileStart || skippedStart_.first == 0) return;
    const auto [first, last] = skippedStart_;
    sink_.warn({first, (first == last ? "line " + std::to_string(first)
                                      : "lines " + std::to_string(first) + "-" +
                                            std::to_string(last)) +
                           " before the first BEGIN:VCARD; skipped"});
  }

  void readInCard(const LogicalLine& logical) {
    if (isBoundary(logical.text, "end")) return finishCard({logical.line, false});
    ContentLine line;
    try {
      line = parseContentLine(logical);
    } catch (const FormatError& fault) {
      return card_->skip(fault);
    }
    card_->take(line);
  }

  // A group is no contact, and a card that a phone exported twice, with
  // the same UID and the same content, counts once.
  void finishCard(CardEnd end) {
    std::vector<Warning> warnings;
    Record record = card_->finish(cards_ + 1, end, warnings);
    if (!card_->isGroup() && firstOfItsUid(record)) {
      ++cards_;
      deliver(sink_, std::move(record), warnings);
    }
    card_.reset();
  }

  bool firstOfItsUid(const Record& record) {
    if (card_->uid().empty()) return true;
    std::string content;
    for (const std::string& text : record.fields) content += text + '\0';
    for (const OtherNumber& number : record.otherNumbers) content += number.text + '\0';
    auto [known, fresh] = contentByUid_.emplace(card_->uid(), content);
    return fresh || known->second != content;
  }

  TextDecoder decoder_;
  ReadSink& sink_;
  std::optional<Card> card_;
  int cards_ = 0;
  int nested_ = 0;  // the depth of the card held by a property, while inside one
  int heldBegin_ = 0;  // where the outermost card held by a property begins
  Outside outside_ = Outside::FileStart;
  Lines skippedStart_;
  std::map<std::string, std::string> contentByUid_;
};

}  // namespace

void readVCards(std::string_view bytes, TextEncoding encoding, ReadSink& sink) {
  std::string storage;
  LogicalLines lines(fileText(bytes, encoding, storage, sink));
  CardReader reader(encoding, sink);
  for (LogicalLine logical; lines.next(logical);) reader.read(logical);
  reader.finish();
}

}  // namespace mirvane
