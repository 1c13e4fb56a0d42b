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
    options = parseSyncOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const BadUsage& error) {
    std::cerr << "mirvane-sync: " << error.what() << "; see --help" << std::endl;
    return kBadUsage;
  }
  if (options.help) {
    std::cout << kSyncUsage;
    return kInStep;
  }
  if (options.version) {
    std::cout << "mirvane-sync " MIRVANE_VERSION "\n";
    return kInStep;
  }
  return runSync(options, std::cout, std::cerr);
}
