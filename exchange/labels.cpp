/*
 * Maps the labels that exporters give numbers to fields and turns them into the text shown in
 * messages. telField and fieldOfLabel pick a field from a TEL's types or from a free label.
 * typeLabel builds a TEL's label from its TYPE values, and shownType decodes Samsung's custom
 * labels and drops "X-" prefixes. appleLabel unwraps Apple's built-in labels.
 */
#include "exchange/labels.h"

#include <algorithm>
#include <array>
#include <vector>

#include "exchange/ascii_case.h"
#include "exchange/folded_case.h"
#include "exchange/mapping.h"
#include "exchange/vcard_codec.h"

namespace mirvane {
namespace {

constexpr std::string_view kCustomOpen = "x-custom(";
constexpr std::string_view kAppleOpen = "_$!<";
constexpr std::string_view kAppleClose = ">!$_";

// Labels as the exporters write them and as users type them, in English
// and in Russian, folded and without blanks.
constexpr std::array<std::pair<std::string_view, Field>, 7> kFieldLabels = {
    {{"mobile", Field::Mobile},
     {"cell", Field::Mobile},
     {"iphone", Field::Mobile},
     {"home", Field::Tel},
     {"мобильный", Field::Mobile},
     {"сотовый", Field::Mobile},
     {"домашний", Field::Tel}}};

// Any label that ends in one of these is a fax: "Home Fax", "Рабочий факс".
constexpr std::array<std::string_view, 2> kFaxWords = {"fax", "факс"};

// "X-CUSTOM(CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE,=D0=94=D0=B0)": the
// last item is the label, encoded as the items before it say.
std::string samsungLabel(std::string_view type, TextDecoder& decoder) {
  // The caller has checked the "x-custom(" prefix and the closing ')', so both are cut off here.
  std::string_view inner = type.substr(kCustomOpen.size(), type.size() - kCustomOpen.size() - 1);
  std::size_t comma = inner.rfind(',');
  ContentLine label;
  // Without a comma the whole inner text is the label and there are no parameters.
  label.value = inner.substr(comma == std::string_view::npos ? 0 : comma + 1);
  // Every item before the last comma is parsed as a parameter such as CHARSET or ENCODING, and
  // decodedValue then applies them to the label.
  for (std::size_t start = 0; comma != std::string_view::npos && start < comma;) {
    std::size_t end = std::min(inner.find(',', start), comma);
    label.parameters.push_back(parameterOf(inner.substr(start, end - start)));
    start = end + 1;
  }
  bool known;
  return decodedValue(label, decoder, &known);
}

std::string shownType(const std::string& type, TextDecoder& decoder) {
  if (startsWithIgnoringCase(type, kCustomOpen) && type.ends_with(')'))
    return samsungLabel(type, decoder);
  // The "X-" test ignores case, and the rest keeps its case: "X-Assistant" shows as "Assistant".
  if (startsWithIgnoringCase(type, "x-")) return type.substr(2);
  return lowerCase(type);
}

}  // namespace

std::optional<Field> telField(const ContentLine& line) {
  for (Field field : kTelFields)
    if (line.has("TYPE", mappingOf(field).telType)) return field;
  return std::nullopt;
}

std::optional<Field> fieldOfLabel(std::string_view label) {
  std::string word = foldedCase(label);
  std::erase_if(word, [](char c) { return c == ' ' || c == '\t'; });
  // Fax endings are tested before the exact words, so "Home Fax" folds to "homefax" and becomes
  // Fax, not the Tel that "home" names.
  for (std::string_view fax : kFaxWords)
    if (word.ends_with(fax)) return Field::Fax;
  for (auto [known, field] : kFieldLabels)
    if (word == known) return field;
  return std::nullopt;
}

std::string typeLabel(const ContentLine& line, TextDecoder& decoder) {
  std::vector<std::string> types;
  for (const Parameter& p : line.parameters)
    if (p.name == "TYPE")
      for (const std::string& type : p.values)
        if (!type.empty() && lowerCase(type) != "pref") types.push_back(shownType(type, decoder));
  // "voice" is dropped only beside another type: TYPE=WORK,VOICE,PREF gives "work", and TYPE=VOICE
  // alone gives "voice".
  if (types.size() > 1) std::erase(types, "voice");
  std::string label;
  for (const std::string& type : types) label += (label.empty() ? "" : ",") + type;
  return label;
}

std::string appleLabel(std::string_view text) {
  // The size check keeps the cut from going negative when the two marks would overlap; any other
  // text is returned unchanged.
  if (text.starts_with(kAppleOpen) && text.ends_with(kAppleClose) &&
      text.size() >= kAppleOpen.size() + kAppleClose.size())
    return lowerCase(
        text.substr(kAppleOpen.size(), text.size() - kAppleOpen.size() - kAppleClose.size()));
  return std::string(text);
}

}  // namespace mirvane
