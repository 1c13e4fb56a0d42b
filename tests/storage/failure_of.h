#pragma once

#include <functional>
#include <string>

#include "storage/io_error.h"

namespace mirvane {

// The report of the IoError that the call threw, or "" when it did not.
inline std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const IoError& error) {
    return error.what();
  }
  return "";
}

}  // namespace mirvane
