// One run of mirvane-sync: the book, its state and the address book
// brought into step, in rounds while the server changes under the run.
#pragma once

#include <iosfwd>

#include "sync/command_line.h"

namespace mirvane::sync {

// Returns the exit status; changes go to `out`, warnings and errors to `err`.
int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err);

}  // namespace mirvane::sync
