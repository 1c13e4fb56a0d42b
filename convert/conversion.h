// One run of mirvane-convert: read the input whole into a phone book,
// then write the book in the output's format. Errors and warnings go to
// standard error, one line each:
//
//   mirvane-convert: FILE:LINE: what is wrong
//   mirvane-convert: FILE:LINE: warning: contact "NAME": FIELD: what changed
//
// A run that kept the first 100 of a longer input ends saying so:
//
//   mirvane-convert: FILE: kept the first 100 of N contacts
#pragma once

#include "convert/options.h"

namespace mirvane::converter {

enum ExitStatus {
  kDone = 0,
  kBadUsage = 1,
  kBadInput = 2,
  kWriteFailed = 3,
};

constexpr const char* kProgram = "mirvane-convert";

// Nothing is written unless the input was read whole, with no warning
// under --strict.
ExitStatus convert(const Options& options);

}  // namespace mirvane::converter
