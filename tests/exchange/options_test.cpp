/*
 * Checks how parseOptions turns an argument list into Options: formats taken from file extensions
 * or from --from and --to, the switches and their values, and the exact UsageError text for each
 * misuse. Good cases compare the parsed fields with a table. Bad cases expect a cli::UsageError
 * whose what() equals the expected message word for word.
 */
#include "convert/options.h"

#include <gtest/gtest.h>

namespace mirvane::converter {
namespace {

// One argument list that parseOptions must accept, with the formats and the two file names it
// should yield.
struct Good {
  std::vector<std::string> args;
  Format from, to;
  std::string input, output;
};

TEST(Options, FormatsComeFromExtensionsOrFromAndTo) {
  // Extensions match without regard to case ("a.CSV", "b.Bin"), and only the end of the name
  // counts, so "dir.v/b.Bin" is bin. "-" is taken as a file name whose format must be given,
  // either as two words or with "=". --from also covers an input whose extension says nothing
  // ("list.txt"). After "--", names that begin with dashes are files, not options.
  const std::vector<Good> cases = {
      {{"Mirvane.bin", "out.vcf"}, Format::Bin, Format::VCard, "Mirvane.bin", "out.vcf"},
      {{"a.CSV", "dir.v/b.Bin"}, Format::Csv, Format::Bin, "a.CSV", "dir.v/b.Bin"},
      {{"--from", "vcf", "-", "--to=csv", "-"}, Format::VCard, Format::Csv, "-", "-"},
      {{"--from=csv", "list.txt", "b.bin"}, Format::Csv, Format::Bin, "list.txt", "b.bin"},
      {{"--", "-x.bin", "--y.vcf"}, Format::Bin, Format::VCard, "-x.bin", "--y.vcf"},
  };
  for (const Good& c : cases) {
    Options options = parseOptions(c.args);
    // Streaming the first argument into the failure message tells which row failed.
    EXPECT_EQ(options.from, c.from) << c.args[0];
    EXPECT_EQ(options.to, c.to) << c.args[0];
    EXPECT_EQ(options.input, c.input);
    EXPECT_EQ(options.output, c.output);
  }
}

TEST(Options, Switches) {
  // Switches are accepted before, between and after the two file names. Without --encoding the
  // encoding stays empty rather than taking a default.
  Options options = parseOptions({"--strict", "a.vcf", "--first-100", "b.vcf", "--vcard3"});
  EXPECT_TRUE(options.strict);
  EXPECT_TRUE(options.firstHundred);
  EXPECT_EQ(options.vcardVersion, VCardVersion::V3);
  EXPECT_EQ(options.encoding, std::nullopt);
  // --help and --version set request even with one file, or a name with no known extension, where
  // a usage error would otherwise be expected.
  EXPECT_EQ(parseOptions({"--help", "a.bin"}).request, cli::Request::Help);
  EXPECT_EQ(parseOptions({"x", "--version"}).request, cli::Request::Version);
}

TEST(Options, VCardVersionsAndEncodings) {
  // No version switch leaves vcardVersion empty. The same switch given twice is accepted; two
  // different ones are refused in BadUsage.
  const std::vector<std::pair<std::vector<std::string>, std::optional<VCardVersion>>> versions = {
      {{"a.bin", "b.vcf"}, std::nullopt},
      {{"--vcard21", "a.bin", "b.vcf"}, VCardVersion::V21},
      {{"--vcard4", "a.bin", "b.vcf", "--vcard4"}, VCardVersion::V4},
  };
  for (const auto& [args, version] : versions)
    EXPECT_EQ(parseOptions(args).vcardVersion, version) << args[0];
  // Encoding names match regardless of case: "Windows-1251", "UTF-16" and "CP866" are all
  // accepted.
  const std::vector<std::pair<std::string, TextEncoding>> encodings = {
      {"--encoding=utf-8", TextEncoding::Utf8},
      {"--encoding=Windows-1251", TextEncoding::Windows1251},
      {"--encoding=UTF-16", TextEncoding::Utf16},
      {"--encoding=koi8-r", TextEncoding::Koi8R},
      {"--encoding=CP866", TextEncoding::Cp866},
      {"--encoding=windows-1252", TextEncoding::Windows1252},
      {"--encoding=shift-jis", TextEncoding::ShiftJis},
  };
  for (const auto& [arg, encoding] : encodings)
    EXPECT_EQ(parseOptions({arg, "a.csv", "b.bin"}).encoding, encoding) << arg;
  // The two-word form "--encoding utf-8" gives the same result as "--encoding=utf-8".
  EXPECT_EQ(parseOptions({"--encoding", "utf-8", "a.vcf", "b.bin"}).encoding, TextEncoding::Utf8);
}

TEST(Options, BadUsage) {
  // Messages are compared exactly, so rewording one in the parser means changing this table.
  // Version switches are checked against the output format ("b.csv", "b.bin" are refused).
  // --encoding is checked against the input format, so a .bin input is refused. An unknown --to
  // value is reported before the output's missing extension.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "needs INPUT and OUTPUT"},
      {{"a.bin"}, "needs INPUT and OUTPUT"},
      {{"a.bin", "b.vcf", "c.csv"}, "too many files: c.csv"},
      {{"-q", "a.bin", "b.vcf"}, "unknown option -q"},
      {{"a.txt", "b.vcf"}, "a.txt: the name ends in none of .bin, .vcf and .csv; give --from"},
      {{"a.bin", "vcf"}, "vcf: the name ends in none of .bin, .vcf and .csv; give --to"},
      {{"-", "b.vcf"}, "'-' needs --from bin, vcf or csv"},
      {{"a.bin", "--to"}, "--to needs a value"},
      {{"--to", "pdf", "a.bin", "b"}, "--to pdf: the formats are bin, vcf and csv"},
      {{"--vcard3", "a.bin", "b.csv"}, "--vcard3 is for vCard output only"},
      {{"--vcard21", "a.bin", "b.bin"}, "--vcard21 is for vCard output only"},
      {{"--vcard3", "--vcard4", "a.bin", "b.vcf"}, "--vcard3 and --vcard4: give one vCard version"},
      {{"a.bin", "b.vcf", "--vcard4", "--vcard21"},
       "--vcard4 and --vcard21: give one vCard version"},
      {{"--encoding", "latin1", "a.csv", "b.bin"},
       "--encoding latin1: the encodings are utf-8, utf-16, windows-1251, koi8-r, cp866, "
       "windows-1252, windows-1250, iso-8859-2 and shift-jis"},
      {{"a.csv", "b.bin", "--encoding"}, "--encoding needs a value"},
      {{"--encoding=utf-8", "a.bin", "b.vcf"}, "--encoding is for vCard and CSV input only"},
  };
  for (const auto& [args, message] : cases) {
    try {
      parseOptions(args);
      // Reached only when no exception was thrown; the expected message names the case that passed
      // wrongly.
      ADD_FAILURE() << message;
    } catch (const cli::UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
}  // namespace mirvane::converter
