#pragma once

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace mirvane {

// A parameterised case's description as a test name.
inline std::string caseName(std::string_view what) {
  std::string name;
  for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Failure messages name a case by its description, not its bytes.
template <typename Case>
auto PrintTo(const Case& c, std::ostream* os) -> decltype(c.what, void()) {
  *os << c.what;
}

}  // namespace mirvane
