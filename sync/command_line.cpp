#include "sync/command_line.h"

namespace mirvane::sync {

const char* const kSyncUsage =
    "Usage: mirvane-sync [options] BOOK [URL]\n"
    "Keeps the phone book BOOK in step with a CardDAV address book.\n"
    "URL is needed on the first run only: the state beside the book, BOOK.sync,\n"
    "keeps it and the options. To move the book to another URL, remove BOOK.sync\n"
    "and give the new URL with the options again.\n"
    "\n"
    "  --user NAME               the login, when the server asks for one\n"
    "  --password-command CMD    the password: the first line 'sh -c CMD' prints\n"
    "  --ca-file FILE            trust the PEM certificates in FILE too\n"
    "  --prefer book|server      settle conflicts for that side\n"
    "  --force-delete            delete even what the deletion guard holds back\n"
    "  --dry-run                 say what would change, change nothing\n"
    "  -h, --help                show this help and exit\n"
    "  --version                 show the version and exit\n"
    "\n"
    "Exit status: 0 in step, 1 bad usage, 2 the book cannot be used,\n"
    "3 the server cannot be used, 4 stopped to ask (conflicts, deletion guard).\n"
    "See mirvane-sync(1).\n";

namespace {

Prefer preferred(const std::string& side) {
  if (side == "book") return Prefer::Ours;
  if (side == "server") return Prefer::Theirs;
  throw cli::UsageError("--prefer takes book or server");
}

using Value = const std::string&;

constexpr cli::OptionRow<SyncOptions> kOptions[] = {
    {{"user", true}, [](SyncOptions& o, Value v) { o.user = v; }},
    {{"password-command", true}, [](SyncOptions& o, Value v) { o.passwordCommand = v; }},
    {{"ca-file", true}, [](SyncOptions& o, Value v) { o.caFile = v; }},
    {{"prefer", true}, [](SyncOptions& o, Value v) { o.prefer = preferred(v); }},
    {{"force-delete"}, [](SyncOptions& o, Value) { o.forceDelete = true; }},
    {{"dry-run"}, [](SyncOptions& o, Value) { o.dryRun = true; }},
};

}  // namespace

SyncOptions parseSyncOptions(const std::vector<std::string>& args) {
  cli::CommandLine line = cli::readCommandLine(cli::optionsOf(kOptions), args);
  SyncOptions options;
  options.request = line.request;
  if (options.request != cli::Request::Run) return options;
  cli::applyOptions(kOptions, line.options, options);
  const std::vector<std::string>& operands = line.operands;
  if (operands.empty() || operands.size() > 2)
    throw cli::UsageError("give a BOOK and, the first time, a URL");
  options.book = operands[0];
  if (operands.size() == 2) options.url = operands[1];
  return options;
}

}  // namespace mirvane::sync
