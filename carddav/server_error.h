// The server cannot be used: unreachable, login refused, certificate not
// trusted, not an address book, a reply that cannot be read, a time-out.
#pragma once

#include <stdexcept>
#include <string>

namespace mirvane::carddav {

class ServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mirvane::carddav
