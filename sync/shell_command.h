// A command line run as the user would type it: through /bin/sh -c, in a
// process group of its own, so that a time limit stops the command and
// everything it started. No Qt.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace mirvane::sync {

struct ShellOutput {
  bool succeeded = false;  // ran and exited with status 0
  std::string firstLine;   // of its standard output, without the line end
};

// Standard input and error are the caller's, and so is the terminal, where
// the caller holds it: the command may ask there. Nothing when the command
// did not end within `limit`: its whole process group was killed.
std::optional<ShellOutput> runShellCommand(const std::string& command,
                                           std::chrono::milliseconds limit);

}  // namespace mirvane::sync
