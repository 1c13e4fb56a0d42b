#include "exchange/vcard_labels.h"

#include <algorithm>
#include <vector>

#include "exchange/ascii_case.h"

namespace mirvane {
namespace {

constexpr std::string_view kCustomOpen = "x-custom(";
constexpr std::string_view kAppleOpen = "_$!<";
constexpr std::string_view kAppleClose = ">!$_";

// "X-CUSTOM(CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE,=D0=94=D0=B0)": the
// last item is the label, encoded as the items before it say.
std::string samsungLabel(std::string_view type) {
  std::string_view inner = type.substr(kCustomOpen.size(), type.size() - kCustomOpen.size() - 1);
  std::size_t comma = inner.rfind(',');
  ContentLine label;
  label.value = inner.substr(comma == std::string_view::npos ? 0 : comma + 1);
  for (std::size_t start = 0; comma != std::string_view::npos && start < comma;) {
    std::size_t end = std::min(inner.find(',', start), comma);
    label.parameters.push_back(parameterOf(inner.substr(start, end - start)));
    start = end + 1;
  }
  Decoding how;
  return decodedValue(label, TextEncoding::Detect, &how);
}

std::string shownType(const std::string& type) {
  if (startsWithIgnoringCase(type, kCustomOpen) && type.ends_with(')')) return samsungLabel(type);
  if (startsWithIgnoringCase(type, "x-")) return type.substr(2);
  return lowerCase(type);
}

}  // namespace

std::string typeLabel(const ContentLine& line) {
  std::vector<std::string> types;
  for (const Parameter& p : line.parameters)
    if (p.name == "TYPE")
      for (const std::string& type : p.values)
        if (!type.empty() && lowerCase(type) != "pref") types.push_back(shownType(type));
  if (types.size() > 1) std::erase(types, "voice");
  std::string label;
  for (const std::string& type : types) label += (label.empty() ? "" : ",") + type;
  return label;
}

std::string appleLabel(std::string_view text) {
  if (text.starts_with(kAppleOpen) && text.ends_with(kAppleClose) &&
      text.size() >= kAppleOpen.size() + kAppleClose.size())
    return lowerCase(text.substr(kAppleOpen.size(),
                                 text.size() - kAppleOpen.size() - kAppleClose.size()));
  return std::string(text);
}

}  // namespace mirvane
