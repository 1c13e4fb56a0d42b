#include "exchange/vcard_lines.h"

#include <algorithm>
#include <array>

#include "book/code_page.h"
#include "book/utf8.h"
#include "exchange/ascii_case.h"
#include "exchange/hex_escapes.h"
#include "exchange/record.h"
#include "exchange/utf8.h"

namespace mirvane {
namespace {

// 2.1 writes some parameters bare: these are encodings, the rest types.
constexpr std::array<std::string_view, 4> kBareEncodings = {"QUOTED-PRINTABLE", "BASE64", "8BIT",
                                                            "7BIT"};
constexpr std::string_view kCustomType = "X-CUSTOM(";

struct PhysicalLines {
  std::string_view text;
  int number = 0;

  bool next(std::string_view& line) {
    if (text.empty()) return false;
    std::size_t end = text.find('\n');
    line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    return true;
  }
};

bool isQuotedPrintable(std::string_view logical) {
  std::string head = upperCase(logical.substr(0, logical.find(':')));
  return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string utf8;
  for (unsigned char c : bytes) appendUtf8(utf8, c);
  return utf8;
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

  std::string name = upperCase(parts[0]);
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

std::vector<LogicalLine> logicalLines(std::string_view text) {
  text = withoutByteOrderMark(text);
  std::vector<LogicalLine> lines;
  PhysicalLines physical{text};
  std::string logical;
  int first = 0;
  bool quotedPrintable = false;  // judged by its first line, where the parameters stand
  auto finish = [&] {
    if (!logical.empty()) lines.push_back({first, logical});
    logical.clear();
  };
  std::string_view line;
  while (physical.next(line)) {
    if (!logical.empty() && logical.back() == '=' && quotedPrintable) {
      logical.pop_back();
      logical.append(line);
    } else if (!logical.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      logical.append(line.substr(1));
    } else {
      finish();
      if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
      logical.assign(line);
      first = physical.number;
      quotedPrintable = isQuotedPrintable(line);
    }
  }
  finish();
  return lines;
}

std::string decodedValue(const ContentLine& line, TextEncoding encoding, Decoding* how) {
  *how = Decoding::AsWritten;
  std::vector<std::string> transfer = line.parameter("ENCODING");
  std::string bytes = !transfer.empty() && transfer[0] == "quoted-printable"
                          ? decodeHexEscapes(line.value, '=')
                          : line.value;
  std::vector<std::string> charset = line.parameter("CHARSET");
  if (charset.empty()) {
    if (encoding == TextEncoding::Windows1251) return codePageToUtf8(bytes);
    if (firstNonUtf8(bytes) == std::string_view::npos) return bytes;
    if (encoding == TextEncoding::Utf8) {
      *how = Decoding::NotUtf8;
      return bytes;
    }
    *how = Decoding::ReadAsCodePage;
    return codePageToUtf8(bytes);
  }
  if (charset[0] == "utf-8" || charset[0] == "us-ascii") return bytes;
  if (charset[0] == "windows-1251" || charset[0] == "cp1251") return codePageToUtf8(bytes);
  if (charset[0] == "iso-8859-1") return latin1ToUtf8(bytes);
  *how = Decoding::UnknownCharset;
  return bytes;
}

}  // namespace mirvane
