#include "sync/change_report.h"

#include <algorithm>
#include <ostream>

namespace mirvane::sync {

void printChanges(const MergeResult& result, std::ostream& out) {
  for (const ChangeLine& c : result.changes) {
    out << c.sign << ' ' << (c.side == Side::Book ? "book    " : "server  ") << c.name;
    if (!c.detail.empty()) out << ' ' << c.detail;
    out << '\n';
  }
}

void printSummary(const MergeResult& result, bool dryRun, std::ostream& out) {
  auto count = [&](Side side) {
    return std::count_if(result.changes.begin(), result.changes.end(),
                         [side](const ChangeLine& c) { return c.side == side; });
  };
  out << (dryRun ? "Would change " : "Changed ") << count(Side::Book) << " in the book and "
      << count(Side::Server) << " on the server";
  if (dryRun) out << "; nothing was changed (dry run)";
  out << ".";
  if (result.serverOnly > 0)
    out << " " << result.serverOnly << " contacts stay on the server only: the book is full.";
  if (!result.held.empty()) out << " Stopped to ask: " << result.held.size() << " held back.";
  out << '\n';
}

}  // namespace mirvane::sync
