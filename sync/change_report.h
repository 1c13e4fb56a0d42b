// What a run prints: a line per change on standard output, then a summary.
#pragma once

#include <iosfwd>

#include "sync/merge.h"

namespace mirvane::sync {

// The changes of a whole run, over its rounds.
struct Tally {
  int book = 0;
  int server = 0;
};

// "+ server  Анна Иванова", "~ book    Олег (mobile)", "- book    Пётр":
// the book's changes, then the writes done, or all of them for a dry run.
// Adds them to `tally`.
void printChanges(const MergeResult& result, bool dryRun, Tally& tally, std::ostream& out);

void printSummary(const MergeResult& result, bool dryRun, const Tally& tally, std::ostream& out);

// What the run left for the user, a line each, starting with `prefix`,
// with the option that settles it.
void printHeld(const MergeResult& result, const char* prefix, std::ostream& err);

}  // namespace mirvane::sync
