// How the three programs read their command lines: the way of every GNU
// program, through the C library's getopt_long. An option is --name VALUE
// or --name=VALUE, a unique prefix of its name will do, "--" ends the
// options, and --help, -h and --version are answered whatever else the
// line holds.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirvane::cli {

struct Option {
  std::string_view name;  // without its "--"
  bool takesValue = false;
};

// An option and what it does to a program's settings: a table of these
// leaves no option without its effect.
template <typename Settings>
struct OptionRow {
  Option option;
  void (*apply)(Settings& settings, const std::string& value);
};

// The options of such a table, to read a command line with.
template <typename Settings, std::size_t N>
constexpr std::array<Option, N> optionsOf(const OptionRow<Settings> (&rows)[N]) {
  std::array<Option, N> options;
  for (std::size_t i = 0; i < N; ++i) options[i] = rows[i].option;
  return options;
}

enum class Request { Run, Help, Version };

struct GivenOption {
  std::string_view name;  // the table's name, whatever prefix was typed
  std::string value;
};

struct CommandLine {
  Request request = Request::Run;
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
};

// Applies each option given, in the order given, through its row of the
// table the line was read with.
template <typename Settings, std::size_t N>
void applyOptions(const OptionRow<Settings> (&rows)[N], const std::vector<GivenOption>& given,
                  Settings& settings) {
  for (const GivenOption& option : given) {
    const OptionRow<Settings>* row = nullptr;
    for (const OptionRow<Settings>& r : rows)
      if (r.option.name == option.name) row = &r;
    if (!row) throw std::logic_error("--" + std::string(option.name) + " is in no table row");
    row->apply(settings, option.value);
  }
}

// A command line the program cannot run: said as "PROGRAM: WHAT; see
// --help", exit status 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kBadUsage = 1;

// `options` are the program's own, besides --help and --version. Throws
// UsageError for an unknown or ambiguous option, a missing value, or a
// value given to an option that takes none, unless help or the version
// is asked for.
CommandLine readCommandLine(std::span<const Option> options, const std::vector<std::string>& args);

// The answer to --help (`usage`) or --version ("PROGRAM VERSION").
void answer(Request request, std::string_view program, std::string_view usage, std::ostream& out);

void reportUsageError(std::string_view program, const UsageError& error, std::ostream& err);

}  // namespace mirvane::cli
