#include "app/command_line.h"

#include <functional>
#include <set>
#include <string_view>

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

namespace {

// Qt's options as QApplication and its X11 plugin take them out of argv,
// with one dash or two; those that hold a value take the next argument.
const std::set<std::string, std::less<>> kQtValued = {
    "display", "geometry", "icon", "name", "platform", "platformpluginpath", "platformtheme",
    "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style", "stylesheet",
    "title", "visual"};
const std::set<std::string, std::less<>> kQtFlags = {
    "dograb", "nograb", "qdebug", "qdevel", "reverse", "testability", "widgetcount"};
constexpr std::string_view kQtJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// How many arguments a Qt option at `arg` takes up: none when it is ours.
std::size_t qtOptionLength(std::string_view arg) {
  if (arg.starts_with("--")) arg.remove_prefix(1);
  if (arg.size() < 2 || arg[0] != '-') return 0;
  arg.remove_prefix(1);
  if (kQtValued.contains(arg)) return 2;
  if (kQtFlags.contains(arg)) return 1;
  for (std::string_view joined : kQtJoined)
    if (arg.starts_with(joined)) return 1;
  return 0;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> files;
  std::string unknown;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (std::size_t qt = qtOptionLength(arg)) {
      i += qt - 1;
      continue;
    }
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
