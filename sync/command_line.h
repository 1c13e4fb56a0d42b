// The command line of mirvane-sync.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "sync/merge.h"

namespace mirvane::sync {

constexpr const char* kProgram = "mirvane-sync";

// The exit statuses, as the manual page lists them.
enum Exit { kInStep = 0, kBadUsage = cli::kBadUsage, kBookUnusable = 2, kServerUnusable = 3, kAsks = 4 };

struct SyncOptions {
  cli::Request request = cli::Request::Run;
  std::string book;
  std::optional<std::string> url;
  std::optional<std::string> user;
  std::optional<std::string> passwordCommand;
  std::optional<std::string> caFile;
  bool dryRun = false;
  Prefer prefer = Prefer::None;
  bool forceDelete = false;
};

// Throws cli::UsageError for anything but a well-formed command line.
SyncOptions parseSyncOptions(const std::vector<std::string>& args);

extern const char* const kSyncUsage;

}  // namespace mirvane::sync
