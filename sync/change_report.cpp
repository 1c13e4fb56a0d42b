#include "sync/change_report.h"

#include <algorithm>
#include <ostream>

#include "sync/field_label.h"

namespace mirvane::sync {
namespace {

// Of the contacts the book has no room for, so many are named.
constexpr std::size_t kNamed = 10;

void printLine(const ChangeLine& c, std::ostream& out) {
  out << c.sign << ' ' << (c.side == Side::Book ? "book    " : "server  ") << c.name;
  if (!c.detail.empty()) out << ' ' << c.detail;
  out << '\n';
}

void printServerOnly(const std::vector<std::string>& names, std::ostream& out) {
  out << " " << names.size() << " contacts stay on the server only: the book is full (";
  for (std::size_t i = 0; i < std::min(names.size(), kNamed); ++i)
    out << (i ? ", " : "") << quotedText(names[i]);
  if (names.size() > kNamed) out << ", and " << names.size() - kNamed << " more";
  out << ").";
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

void printSummary(const MergeResult& result, bool dryRun, const Tally& tally, std::ostream& out) {
  out << (dryRun ? "Would change " : "Changed ") << tally.book << " in the book and "
      << tally.server << " on the server";
  if (dryRun) out << "; nothing was changed (dry run)";
  out << ".";
  if (!result.serverOnly.empty()) printServerOnly(result.serverOnly, out);
  std::size_t held = result.conflicts.size() + (result.heldDeletions ? 1 : 0);
  if (held > 0) out << " Stopped to ask: " << held << " held back.";
  out << '\n';
}

void printHeld(const MergeResult& result, const char* prefix, std::ostream& err) {
  for (const Conflict& c : result.conflicts)
    err << prefix << contactLabel(c.name, 0) << ": " << fieldLabel(c.field)
        << " differs on both sides (" << quotedText(c.book) << " in the book, "
        << quotedText(c.server) << " on the server); --prefer book or --prefer server settles it\n";
  if (const auto& d = result.heldDeletions)
    err << prefix << "the run would delete " << d->book << " of " << d->bookTotal
        << " contacts in the book and " << d->server << " of " << d->serverTotal
        << " on the server; nothing was deleted: --force-delete deletes them\n";
}

}  // namespace mirvane::sync
