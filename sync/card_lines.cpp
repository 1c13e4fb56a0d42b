#include "sync/card_lines.h"

#include "exchange/vcard_writer.h"

namespace mirvane::sync {
namespace {

// Drops the line breaks of folding and the line end.
std::string unfolded(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') continue;
    if (raw[i] == '\n') {
      if (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t')) ++i;
      continue;
    }
    out.push_back(raw[i]);
  }
  return out;
}

CardLine cardLine(std::string_view raw) {
  CardLine line{std::string(raw), {}, {}};
  std::string text = unfolded(raw);
  try {
    line.content = parseContentLine({0, text});
    line.head = text.substr(0, text.size() - line.content.value.size() - 1);
  } catch (const FormatError&) {
  }
  return line;
}

}  // namespace

std::vector<CardLine> cardLines(std::string_view card) {
  std::vector<CardLine> lines;
  std::size_t pos = 0;
  while (pos < card.size()) {
    std::size_t end = pos;
    // A line runs on while the next one starts with a blank.
    do {
      std::size_t feed = card.find('\n', end);
      end = feed == std::string_view::npos ? card.size() : feed + 1;
    } while (end < card.size() && (card[end] == ' ' || card[end] == '\t'));
    lines.push_back(cardLine(card.substr(pos, end - pos)));
    pos = end;
  }
  return lines;
}

std::string contentLine(std::string_view head, std::string_view value) {
  return foldLine(std::string(head) + ":" + std::string(value));
}

}  // namespace mirvane::sync
