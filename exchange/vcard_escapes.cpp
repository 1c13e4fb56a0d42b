#include "exchange/vcard_escapes.h"

#include <algorithm>

namespace mirvane {
namespace {

constexpr std::string_view kEscapes21 = "\\;:,";

const Escape* escapeWhere(char Escape::*member, char c) {
  auto it = std::find_if(kEscapes.begin(), kEscapes.end(),
                         [&](const Escape& e) { return e.*member == c; });
  return it == kEscapes.end() ? nullptr : &*it;
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (const Escape* e = escapeWhere(&Escape::plain, c)) {
      escaped.push_back('\\');
      c = e->code;
    }
    escaped.push_back(c);
  }
  return escaped;
}

std::string unescapeText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain.push_back(text[i]);
      continue;
    }
    char code = text[++i] == 'N' ? 'n' : text[i];
    if (const Escape* e = escapeWhere(&Escape::code, code)) {
      plain.push_back(e->plain);
    } else {
      plain.push_back('\\');
      plain.push_back(code);
    }
  }
  return plain;
}

std::vector<std::string> splitComponents(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == ';') {
      parts.push_back(unescapeText(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  parts.push_back(unescapeText(text.substr(start)));
  return parts;
}

std::string escapeComponent21(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == ';') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

std::vector<std::string> splitComponents21(std::string_view text) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool escape = text[i] == '\\' && i + 1 < text.size() &&
                  kEscapes21.find(text[i + 1]) != std::string_view::npos;
    if (escape) {
      parts.back().push_back(text[++i]);
    } else if (text[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(text[i]);
    }
  }
  return parts;
}

}  // namespace mirvane
