#include "sync/card_lines.h"

#include <algorithm>

#include "exchange/vcard_writer.h"

namespace mirvane::sync {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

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

// The colon that ends the head; a quoted parameter value may hold one.
std::size_t valueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

void splitInto(std::string_view text, char separator, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = std::min(text.find(separator, start), text.size());
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void describe(CardLine& line) {
  std::string content = unfolded(line.raw);
  std::size_t colon = valueColon(content);
  if (colon == std::string::npos) return;
  line.head = content.substr(0, colon);
  line.value = content.substr(colon + 1);
  std::vector<std::string> parts;
  splitInto(line.head, ';', parts);
  std::string_view name = parts.front();
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  line.property = upper(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view param = parts[i];
    std::size_t equals = param.find('=');
    if (equals == std::string_view::npos) {
      line.types.push_back(lower(param));
    } else if (lower(param.substr(0, equals)) == "type") {
      std::vector<std::string> types;
      splitInto(param.substr(equals + 1), ',', types);
      for (const std::string& type : types) line.types.push_back(lower(type));
    }
  }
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
    CardLine line;
    line.raw = std::string(card.substr(pos, end - pos));
    describe(line);
    lines.push_back(std::move(line));
    pos = end;
  }
  return lines;
}

std::string contentLine(std::string_view head, std::string_view value) {
  return foldLine(std::string(head) + ":" + std::string(value));
}

bool hasType(const CardLine& line, std::string_view type) {
  return std::find(line.types.begin(), line.types.end(), type) != line.types.end();
}

}  // namespace mirvane::sync
