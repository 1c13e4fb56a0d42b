/*
 * Tests readCommandLine against a three-option table: how long options, abbreviations, values and
 * operands are read, and how help and version requests win over errors. Each refusal must throw
 * UsageError with one exact message.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mirvane::cli {
namespace {

// from and to take a value; first-100 takes none.
constexpr Option kOptions[] = {{"from", true}, {"first-100"}, {"to", true}};

using Args = std::vector<std::string>;

// Each option as NAME=VALUE, for comparing whole lines at once.
std::vector<std::string> given(const CommandLine& line) {
  std::vector<std::string> options;
  for (const auto& [name, value] : line.options) options.push_back(std::string(name) + "=" + value);
  return options;
}

struct Read {
  Args args;
  Request request;
  std::vector<std::string> options;
  Args operands;
};

TEST(CommandLine, ReadsAsGetoptLongDoes) {
  // "--fr" and "--first" are unique abbreviations. An option that takes a value takes the next
  // argument even when it looks like an option. An option given without a value is recorded with
  // an empty one. "-" and "" are operands, and after "--" everything is an operand.
  const std::vector<Read> cases = {
      {{"--from", "vcf", "a", "--to=csv", "b"}, Request::Run, {"from=vcf", "to=csv"}, {"a", "b"}},
      {{"--fr", "vcf", "--first", "--to="}, Request::Run, {"from=vcf", "first-100=", "to="}, {}},
      {{"--to", "--from"}, Request::Run, {"to=--from"}, {}},
      {{"-", "", "a"}, Request::Run, {}, {"-", "", "a"}},
      {{"a", "--", "--from", "-h", "--"}, Request::Run, {}, {"a", "--from", "-h", "--"}},
      {{"--help", "a"}, Request::Help, {}, {"a"}},
      {{"-h"}, Request::Help, {}, {}},
      {{"--vers"}, Request::Version, {}, {}},
      {{"--version", "-h"}, Request::Help, {}, {}},
      // Asked for help, a line that is wrong otherwise is not an error.
      {{"--bogus", "a", "--version"}, Request::Version, {}, {"a"}},
      {{"--bogus", "--help"}, Request::Help, {}, {}},
  };
  for (const Read& c : cases) {
    CommandLine line = readCommandLine(kOptions, c.args);
    EXPECT_EQ(line.request, c.request) << testing::PrintToString(c.args);
    EXPECT_EQ(given(line), c.options) << testing::PrintToString(c.args);
    EXPECT_EQ(line.operands, c.operands) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, RefusesWithOneMessage) {
  // Only the first error is reported, and an ambiguous prefix lists its candidates in the table's
  // order.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1", "a"}, "unknown option --bogus"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--f"}, "ambiguous option --f (--from, --first-100)"},
      {{"a", "--from"}, "--from needs a value"},
      {{"--first-100=yes"}, "--first-100 takes no value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--bogus", "--nope"}, "unknown option --bogus"},
  };
  for (const auto& [args, message] : cases) {
    try {
      readCommandLine(kOptions, args);
      // Reaching this line means nothing was thrown, which fails the case.
      ADD_FAILURE() << message;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

// A user's POSIXLY_CORRECT would stop getopt_long at the first operand.
TEST(CommandLine, OptionsAfterOperandsWhateverTheEnvironment) {
  // POSIXLY_CORRECT is set only around this call and removed before the checks, so later tests run
  // without it.
  setenv("POSIXLY_CORRECT", "1", 1);
  CommandLine line = readCommandLine(kOptions, {"a", "--to", "csv", "b"});
  unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(given(line), std::vector<std::string>{"to=csv"});
  EXPECT_EQ(line.operands, (Args{"a", "b"}));
}

}  // namespace
}  // namespace mirvane::cli
