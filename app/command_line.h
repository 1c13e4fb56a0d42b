// The program's command line: a file to open, or a question about the
// program itself.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// The window program's own names: mirvane-convert has a command line of its
// own, with names of its own, in mirvane::converter.
namespace mirvane::app {

enum class Request { Window, Help, Version };

struct CommandLine {
  Request request = Request::Window;
  std::string file;  // empty: the window starts with an empty book
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name, read before the application
// exists, so that no answer needs a display. Qt's own options (-platform
// NAME, -style NAME …), which the application takes for itself, are passed
// over. --help and --version are answered whatever else is given;
// otherwise an unknown option or a second file throws UsageError. "--"
// ends the options.
CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace mirvane::app
