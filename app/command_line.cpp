#include "app/command_line.h"

#include <algorithm>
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
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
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

// The arguments left once Qt's options are taken out; from "--" on, every
// argument is ours.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& args) {
  std::vector<std::string> ours;
  std::size_t i = 0;
  while (i < args.size() && args[i] != "--") {
    std::size_t qt = qtOptionLength(args[i]);
    if (qt == 0) ours.push_back(args[i]);
    i += std::max<std::size_t>(qt, 1);
  }
  if (i < args.size())
    ours.insert(ours.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return ours;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  cli::CommandLine line = cli::readCommandLine({}, withoutQtOptions(args));
  if (line.request == cli::Request::Run && line.operands.size() > 1)
    throw cli::UsageError("too many files: " + line.operands[1]);
  return {.request = line.request, .file = line.operands.empty() ? "" : line.operands.front()};
}

}  // namespace mirvane::app
