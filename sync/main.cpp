// mirvane-sync: keeps a phone book in step with a CardDAV address book.
#include <QCoreApplication>
#include <iostream>

#include "sync/command_line.h"
#include "sync/session.h"

int main(int argc, char** argv) {
  using namespace mirvane::sync;
  QCoreApplication app(argc, argv);
  SyncOptions options;
  try {
    // The program name is dropped, and a malformed command line is reported on standard error with
    // the kBadUsage status.
    options = parseSyncOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const mirvane::cli::UsageError& error) {
    mirvane::cli::reportUsageError(kProgram, error, std::cerr);
    return kBadUsage;
  }
  // Any request other than Run is answered on standard output and ends with status 0 without
  // syncing; otherwise runSync's return value is the exit status.
  if (options.request != mirvane::cli::Request::Run) {
    mirvane::cli::answer(options.request, kProgram, kSyncUsage, std::cout);
    return kInStep;
  }
  return runSync(options, std::cout, std::cerr);
}
