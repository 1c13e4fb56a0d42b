#include "sync/command_line.h"

#include <map>

namespace mirvane::sync {

const char* const kSyncUsage =
    "Usage: mirvane-sync [options] BOOK [URL]\n"
    "Keeps the phone book BOOK in step with a CardDAV address book.\n"
    "URL is needed on the first run only; the state beside the book keeps it.\n"
    "\n"
    "  --user NAME               the login, when the server asks for one\n"
    "  --password-command CMD    the password is the first line CMD prints\n"
    "  --ca-file FILE            trust the PEM certificates in FILE too\n"
    "  --prefer book|server      settle conflicts for that side\n"
    "  --force-delete            delete even what the deletion guard holds back\n"
    "  --dry-run                 say what would change, change nothing\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 in step, 1 bad usage, 2 the book cannot be used,\n"
    "3 the server cannot be used, 4 stopped to ask (conflicts, deletion guard).\n";

namespace {

using Setter = void (*)(SyncOptions&, const std::string&);

const std::map<std::string, Setter> kValued = {
    {"--user", [](SyncOptions& o, const std::string& v) { o.user = v; }},
    {"--password-command", [](SyncOptions& o, const std::string& v) { o.passwordCommand = v; }},
    {"--ca-file", [](SyncOptions& o, const std::string& v) { o.caFile = v; }},
    {"--prefer",
     [](SyncOptions& o, const std::string& v) {
       if (v != "book" && v != "server") throw BadUsage("--prefer takes book or server");
       o.prefer = v == "book" ? Prefer::Ours : Prefer::Theirs;
     }},
};

const std::map<std::string, bool SyncOptions::*> kFlags = {
    {"--dry-run", &SyncOptions::dryRun},
    {"--force-delete", &SyncOptions::forceDelete},
    {"--help", &SyncOptions::help},
    {"--version", &SyncOptions::version},
};

}  // namespace

SyncOptions parseSyncOptions(const std::vector<std::string>& args) {
  SyncOptions options;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    if (auto flag = kFlags.find(arg); flag != kFlags.end()) {
      options.*(flag->second) = true;
    } else if (auto valued = kValued.find(name); valued != kValued.end()) {
      if (equals == std::string::npos && i + 1 == args.size())
        throw BadUsage(name + " needs a value");
      valued->second(options, equals == std::string::npos ? args[++i] : arg.substr(equals + 1));
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw BadUsage("unknown option " + arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (options.help || options.version) return options;
  if (operands.empty() || operands.size() > 2) throw BadUsage("give a BOOK and, the first time, a URL");
  options.book = operands[0];
  if (operands.size() == 2) options.url = operands[1];
  return options;
}

}  // namespace mirvane::sync
