#include "sync/change_report.h"

#include <ostream>

namespace mirvane::sync {
namespace {

void printLine(const ChangeLine& c, std::ostream& out) {
  out << c.sign << ' ' << (c.side == Side::Book ? "book    " : "server  ") << c.name;
  if (!c.detail.empty()) out << ' ' << c.detail;
  out << '\n';
}

}  // namespace

void printChanges(const MergeResult& result, bool dryRun, Tally& tally, std::ostream& out) {
  for (const ChangeLine& c : result.changes) printLine(c, out);
  tally.book += static_cast<int>(result.changes.size());
  for (const Write& w : result.writes) {
    if (!dryRun && !w.done) continue;
    printLine(w.line, out);
    ++tally.server;
  }
}

void printSummary(const MergeResult& result, const Tally& tally, bool dryRun, std::ostream& out) {
  out << (dryRun ? "Would change " : "Changed ") << tally.book << " in the book and "
      << tally.server << " on the server";
  if (dryRun) out << "; nothing was changed (dry run)";
  out << ".";
  if (result.serverOnly > 0)
    out << " " << result.serverOnly << " contacts stay on the server only: the book is full.";
  if (!result.held.empty()) out << " Stopped to ask: " << result.held.size() << " held back.";
  out << '\n';
}

}  // namespace mirvane::sync
