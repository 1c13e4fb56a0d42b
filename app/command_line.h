// The window program's command line: a file to open, or a question about
// the program itself.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// The window program's own names: mirvane-convert has a command line of its
// own, with names of its own, in mirvane::converter.
namespace mirvane::app {

struct CommandLine {
  cli::Request request = cli::Request::Run;
  std::string file;  // empty: the window starts with an empty book
};

// The arguments after the program's name, read before the application
// exists, so that no answer needs a display. Qt's own options (-platform
// NAME, -style NAME …), which the application takes for itself, are passed
// over. Throws cli::UsageError for an unknown option or a second file.
CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace mirvane::app
