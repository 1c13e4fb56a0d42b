#include "exchange/vcard_lines.h"

#include <algorithm>
#include <array>
#include <utility>

#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/vcard_escapes.h"

namespace mirvane {
namespace {

// 2.1 writes some parameters bare: these are encodings, the rest types.
constexpr std::array<std::string_view, 4> kBareEncodings = {"QUOTED-PRINTABLE", "BASE64", "8BIT",
                                                            "7BIT"};
constexpr std::string_view kCustomType = "X-CUSTOM(";
constexpr std::string_view kCardEnd = "end:vcard";

// Files joined with cat: one that ends without a line break runs on into
// the next card. Gives that card's start, or nothing.
std::string_view joinedCard(std::string_view line) {
  if (!startsWithIgnoringCase(line, kCardEnd)) return {};
  std::string_view rest = line.substr(kCardEnd.size());
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
  while (rest.starts_with(kUtf8Mark)) rest.remove_prefix(kUtf8Mark.size());
  return startsWithIgnoringCase(rest, kCardBegin) ? rest : std::string_view();
}

// CR LF, LF or CR; and CR CR LF, which a CR LF file becomes when it is
// written again in a text mode that adds a CR before each LF.
std::size_t lineEndSize(std::string_view end) {
  for (std::string_view size : {"\r\r\n", "\r\n"})
    if (end.starts_with(size)) return size.size();
  return 1;
}

}  // namespace

// Splits "NAME;P=a,b;Q:value" at its unquoted separators.
ContentLine parseContentLine(const LogicalLine& logical) {
  std::string_view text = logical.text;
  const int number = logical.line;
  ContentLine line;
  line.line = number;
  std::vector<std::string> parts(1);
  bool quoted = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ':') {
      break;
    } else if (!quoted && c == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (quoted) throw FormatError(number, "a parameter's quotes are not closed");
  if (i == text.size()) throw FormatError(number, "no ':' between a property's name and value");
  line.value = std::string(text.substr(i + 1));

  std::string name = upperCase(parts[0].substr(0, parts[0].find_last_not_of(" \t") + 1));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) line.group = name.substr(0, dot);
  line.name = dot == std::string::npos ? name : name.substr(dot + 1);
  if (line.name.empty()) throw FormatError(number, "a property without a name");
  for (std::size_t p = 1; p < parts.size(); ++p) line.parameters.push_back(parameterOf(parts[p]));
  return line;
}

Parameter parameterOf(std::string_view part) {
  Parameter parameter;
  std::string bare = upperCase(part);
  // Samsung's label of the user's own, "X-CUSTOM(CHARSET=UTF-8,...,=D0=94)",
  // is one type whatever it holds.
  if (bare.starts_with(kCustomType) && bare.ends_with(')')) return {"TYPE", {std::string(part)}};
  std::size_t eq = part.find('=');
  std::string_view values = part.substr(eq == std::string_view::npos ? 0 : eq + 1);
  if (eq == std::string_view::npos) {
    bool encoding =
        std::find(kBareEncodings.begin(), kBareEncodings.end(), bare) != kBareEncodings.end();
    parameter.name = encoding ? "ENCODING" : "TYPE";
  } else {
    parameter.name = upperCase(part.substr(0, eq));
  }
  for (std::size_t start = 0; start <= values.size();) {
    std::size_t comma = std::min(values.find(',', start), values.size());
    std::string value(values.substr(start, comma - start));
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    parameter.values.push_back(std::move(value));
    start = comma + 1;
  }
  return parameter;
}

std::vector<std::string> ContentLine::parameter(std::string_view wanted) const {
  std::vector<std::string> values;
  for (const Parameter& p : parameters)
    if (p.name == wanted)
      for (const std::string& v : p.values) values.push_back(lowerCase(v));
  return values;
}

bool ContentLine::has(std::string_view name, std::string_view lowerCaseValue) const {
  std::vector<std::string> values = parameter(name);
  return std::find(values.begin(), values.end(), lowerCaseValue) != values.end();
}

bool LogicalLines::nextPhysical(std::string_view& line) {
  if (text_.empty()) return false;
  if (!std::exchange(restOfLine_, false)) ++number_;
  std::size_t end = std::min(text_.find_first_of("\r\n"), text_.size());
  line = text_.substr(0, end);
  // Each part of joined files may begin with a byte order mark.
  while (line.starts_with(kUtf8Mark)) line.remove_prefix(kUtf8Mark.size());
  if (std::string_view next = joinedCard(line); !next.empty()) {
    line = line.substr(0, kCardEnd.size());
    text_.remove_prefix(static_cast<std::size_t>(next.data() - text_.data()));
    restOfLine_ = true;
    return true;
  }
  text_.remove_prefix(std::min(text_.size(), end + lineEndSize(text_.substr(end))));
  return true;
}

bool LogicalLines::next(LogicalLine& logical) {
  std::string_view line;
  do {
    if (!nextPhysical(line)) return false;
  } while (line.find_first_not_of(" \t") == std::string_view::npos);
  logical.line = number_;
  logical.text.assign(line);
  logical.begin = offset(line);
  // Judged by the first line, where the parameters stand.
  const bool quotedPrintable =
      upperCase(line.substr(0, line.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
  while (!text_.empty()) {
    const bool softBreak = quotedPrintable && logical.text.ends_with('=');
    if (!softBreak && text_[0] != ' ' && text_[0] != '\t') break;
    nextPhysical(line);
    if (softBreak) logical.text.pop_back();
    logical.text.append(softBreak ? line : line.substr(1));
  }
  logical.runsOn = quotedPrintable && logical.text.ends_with('=');
  logical.end = offset(text_);
  return true;
}

}  // namespace mirvane
