// An origin that asked for a Basic login: what the sync state keeps of it
// between runs, so that the next sends the login with its first request
// there. No Qt, so that the state reads and writes it without.
#pragma once

#include <string>

namespace mirvane::carddav {

struct Challenge {
  std::string origin;  // "scheme://host:port"
  std::string realm;

  friend bool operator==(const Challenge&, const Challenge&) = default;
};

}  // namespace mirvane::carddav
