#include "exchange/card_patch.h"

#include <algorithm>
#include <optional>

#include "exchange/mapping.h"
#include "exchange/vcard_codec.h"
#include "exchange/vcard_writer.h"

namespace mirvane {
namespace {

// A logical line of the card: where its bytes stand, and its parts where
// it can be read.
struct CardLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  int number = 0;
  bool runsOn = false;
  std::optional<ContentLine> content;
  std::string head;  // as written, up to the value's colon
  std::optional<std::string> replacement;  // "" removes it
};

// Unknown charsets and text that is not UTF-8 are the reader's to report.
class Silent : public ReadSink {
 public:
  void take(Record) override {}
  void warn(Warning) override {}
};

std::vector<CardLine> cardLines(std::string_view text) {
  std::vector<CardLine> lines;
  LogicalLines logical(text);
  for (LogicalLine next; logical.next(next);) {
    CardLine line;
    line.begin = next.begin;
    line.end = next.end;
    line.number = next.line;
    line.runsOn = next.runsOn;
    try {
      line.content = parseContentLine(next);
      line.head = next.text.substr(0, next.text.size() - line.content->value.size() - 1);
    } catch (const FormatError&) {
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Every line end as CR LF: a lone LF or CR, and CR CR LF, are one each.
void appendWithCrLf(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      out.push_back(text[i]);
      continue;
    }
    if (text.substr(i).starts_with("\r\r\n"))
      i += 2;
    else if (text.substr(i).starts_with("\r\n"))
      i += 1;
    out += "\r\n";
  }
}

void endLastLine(std::string& out) {
  if (!out.empty() && !out.ends_with('\n')) out += "\r\n";
}

bool named(const CardLine& line, std::string_view name) {
  return line.content && line.content->name == name;
}

class Patch {
 public:
  Patch(std::string_view text, const CardReading& reading)
      : text_(text),
        lines_(cardLines(text)),
        decoder_(TextEncoding::Detect, silent_),
        reading_(reading) {}

  void set(Field field, const std::string& value) {
    if (field == Field::Name) return setName(value);
    CardLine* line = at(reading_.from[field]);
    if (!line) return add(field, value);
    line->replacement = value.empty() ? std::string()
                                      : patchedLine(*line->content, line->head, field, value,
                                                    reading_.version, decoder_);
  }

  std::string result() {
    dropLonelyLabels();
    std::string out;
    std::size_t at = 0;
    const CardLine* last = insertionPoint();
    for (const CardLine& line : lines_) {
      appendWithCrLf(text_.substr(at, line.begin - at), out);
      if (&line == last && !added_.empty()) {
        endLastLine(out);  // an END joined to the BEGIN of the next card
        out += added_;
      }
      if (line.replacement)
        out += *line.replacement;
      else
        appendWithCrLf(text_.substr(line.begin, line.end - line.begin), out);
      at = line.end;
    }
    appendWithCrLf(text_.substr(at), out);
    endLastLine(out);
    return last ? out : out + added_;
  }

 private:
  CardLine* at(int number) {
    if (number == 0) return nullptr;
    auto line = std::find_if(lines_.begin(), lines_.end(),
                             [&](const CardLine& l) { return l.number == number && l.content; });
    return line == lines_.end() ? nullptr : &*line;
  }

  // Before the card's end; a card cut short whose last line runs on would
  // swallow lines added after it, so they go after BEGIN.
  const CardLine* insertionPoint() const {
    if (const CardLine* last = end()) return last;
    if (lines_.empty() || !lines_.back().runsOn) return nullptr;
    auto first = std::find_if(lines_.begin(), lines_.end(),
                              [&](const CardLine& l) { return l.number > reading_.begins; });
    return first == lines_.end() ? nullptr : &*first;
  }

  // The line the card ends before, as the reader found it. An END joined
  // to the BEGIN of the next card shares its line with it, the END first.
  const CardLine* end() const {
    const CardEnd& end = reading_.end;
    auto ends = [&](const CardLine& l) { return l.number == end.line; };
    if (end.line == 0) return nullptr;
    if (end.cut) {
      auto line = std::find_if(lines_.rbegin(), lines_.rend(), ends);
      return line == lines_.rend() ? nullptr : &*line;
    }
    auto line = std::find_if(lines_.begin(), lines_.end(), ends);
    return line == lines_.end() ? nullptr : &*line;
  }

  void add(Field field, const std::string& value) {
    if (value.empty()) return;
    added_ += fieldLines(field, value, reading_.version);
  }

  // The whole name (FN) and its parts (N), either of which the card may
  // lack; a card named only by its parts keeps only them.
  void setName(const std::string& value) {
    CardLine* parts = at(reading_.namePartsFrom);
    CardLine* whole = at(reading_.from[Field::Name]);
    if (whole == parts || (whole && !named(*whole, mappingOf(Field::Name).property)))
      whole = nullptr;
    if (!whole && !parts) return add(Field::Name, value);
    if (whole)
      whole->replacement = value.empty() ? std::string()
                                         : patchedLine(*whole->content, whole->head, Field::Name,
                                                       value, reading_.version, decoder_);
    if (parts)
      parts->replacement = value.empty() ? std::string()
                                         : patchedNameParts(*parts->content, parts->head, value,
                                                            reading_.version, decoder_);
  }

  // An Apple label names the lines of its group: it goes with the last of them.
  void dropLonelyLabels() {
    for (CardLine& label : lines_) {
      if (!named(label, kAppleLabelProperty) || label.content->group.empty()) continue;
      const std::string& group = label.content->group;
      bool removed = false;
      bool kept = false;
      for (const CardLine& line : lines_) {
        if (!line.content || line.content->group != group || &line == &label) continue;
        (line.replacement && line.replacement->empty() ? removed : kept) = true;
      }
      if (removed && !kept) label.replacement = std::string();
    }
  }

  std::string_view text_;
  std::vector<CardLine> lines_;
  Silent silent_;
  TextDecoder decoder_;
  const CardReading& reading_;
  std::string added_;  // the lines of fields the card had none for
};

}  // namespace

std::string withCrLf(std::string_view text) {
  std::string out;
  appendWithCrLf(text, out);
  endLastLine(out);
  return out;
}

std::string patchCard(std::string_view card, const CardReading& reading, const FieldTexts& values,
                      const std::vector<Field>& fields) {
  TextEncoding encoding = TextEncoding::Detect;
  std::string storage;
  std::string_view text = card;
  try {
    text = unmarkedText(card, encoding, storage);
  } catch (const FormatError&) {
  }
  // A byte order mark stays; UTF-16 is written back as UTF-8.
  std::string_view mark = storage.empty() ? card.substr(0, card.size() - text.size()) : "";
  Patch patch(text, reading);
  for (Field field : fields) patch.set(field, values[field]);
  std::string out = std::string(mark) + patch.result();
  endLastLine(out);  // a card of nothing but a mark
  return out;
}

std::string patchCard(std::string_view card, const FieldTexts& values,
                      const std::vector<Field>& fields) {
  std::optional<CardReading> reading = readCard(card);
  return reading ? patchCard(card, *reading, values, fields) : patchCard(card, {}, {}, {});
}

std::string newCard(const FieldTexts& values, std::string_view uid) {
  return writeVCard(values, VCardVersion::V3, uid);
}

}  // namespace mirvane
