#include "app/command_line.h"

namespace mirvane::app {

const char* const kUsage =
    "Usage: mirvane [FILE]\n"
    "A phone book of up to 100 contacts in one window.\n"
    "\n"
    "FILE is opened as if it were chosen in the window's open dialog: a phone\n"
    "book (Mirvane.bin, or any other name), or a phone's or mail service's\n"
    "contacts as vCard (.vcf) or CSV (.csv), of which the first 100 are kept.\n"
    "Saving then writes Mirvane.bin into FILE's folder.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See mirvane(1).\n";

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> files;
  std::string unknown;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.size() < 2 || arg[0] != '-')
      files.push_back(arg);
    else if (arg == "--")
      optionsEnded = true;
    else if (arg == "--help" || arg == "-h")
      line.request = Request::Help;
    else if (arg == "--version")
      line.request = line.request == Request::Help ? Request::Help : Request::Version;
    else if (unknown.empty())
      unknown = arg;
  }
  if (line.request != Request::Window) return line;
  if (!unknown.empty()) throw UsageError("unknown option " + unknown);
  if (files.size() > 1) throw UsageError("too many files: " + files[1]);
  if (!files.empty()) line.file = files.front();
  return line;
}

}  // namespace mirvane::app
