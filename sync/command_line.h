// The command line of mirvane-sync.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/merge.h"

namespace mirvane::sync {

// The exit statuses, as the manual page lists them.
enum Exit { kInStep = 0, kBadUsage = 1, kBookUnusable = 2, kServerUnusable = 3, kAsks = 4 };

struct SyncOptions {
  bool help = false;
  bool version = false;
  std::string book;
  std::optional<std::string> url;
  std::optional<std::string> user;
  std::optional<std::string> passwordCommand;
  std::optional<std::string> caFile;
  bool dryRun = false;
  Prefer prefer = Prefer::None;
  bool forceDelete = false;
};

class BadUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws BadUsage for anything but a well-formed command line.
SyncOptions parseSyncOptions(const std::vector<std::string>& args);

extern const char* const kSyncUsage;

}  // namespace mirvane::sync
