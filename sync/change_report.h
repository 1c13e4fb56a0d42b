// What a run prints: a line per change on standard output, then a summary.
#pragma once

#include <iosfwd>

#include "sync/merge.h"

namespace mirvane::sync {

// "+ server  Анна Иванова", "~ book    Олег (mobile)", "- book    Пётр".
void printChanges(const MergeResult& result, std::ostream& out);

void printSummary(const MergeResult& result, bool dryRun, std::ostream& out);

}  // namespace mirvane::sync
