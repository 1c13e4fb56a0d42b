/*
 * Turns mirvane-convert's arguments into Options: cli::readCommandLine splits them, the kOptions
 * rows apply each option to a Given, and parseOptions then checks the operands and settles each
 * side's format. --from and --to wait in Given until the paths are known, because a side without
 * one takes its format from its extension. Checks that need the whole line, such as a vCard
 * version given without vCard output, run only after every option has been applied.
 */
#include "convert/options.h"

#include <array>
#include <utility>

#include "exchange/ascii_case.h"
#include "exchange/text_encoding.h"

namespace mirvane::converter {

using cli::UsageError;

namespace {

// The texts stay in lower case, because formatNamed compares them with the lower-cased name.
constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats = {{
    {"bin", Format::Bin},
    {"vcf", Format::VCard},
    {"csv", Format::Csv},
}};

constexpr std::array<std::pair<std::string_view, VCardVersion>, 3> kVersionOptions = {{
    {"vcard21", VCardVersion::V21},
    {"vcard3", VCardVersion::V3},
    {"vcard4", VCardVersion::V4},
}};

// The options as given, with the formats of --from and --to kept apart
// until the files' names are known.
struct Given {
  Options options;
  std::optional<Format> from, to;
};

// Names the option that asks for a version, so V21 gives "--vcard21", for messages.
std::string versionOption(VCardVersion version) {
  for (const auto& [option, v] : kVersionOptions)
    if (v == version) return "--" + std::string(option);
  return {};
}

// The same version given twice is accepted; two different ones, such as --vcard21 then --vcard4,
// throw, naming both.
void askVersion(std::optional<VCardVersion>& asked, VCardVersion version) {
  if (asked && *asked != version)
    throw UsageError(versionOption(*asked) + " and " + versionOption(version) +
                     ": give one vCard version");
  asked = version;
}

TextEncoding encodingArgument(const std::string& value) {
  std::string names;
  for (const Charset& charset : kCharsets) {
    // Case is ignored on both sides, so "UTF-8" and "utf-8" pick the same charset.
    if (lowerCase(value) == lowerCase(charset.name)) return charset.encoding;
    // Builds the list for the error as it goes: commas between the names, and " and " before the
    // charset whose encoding is the last one's.
    names += (names.empty() ? "" : charset.encoding == kCharsets.back().encoding ? " and " : ", ") +
             lowerCase(charset.name);
  }
  throw UsageError("--encoding " + value + ": the encodings are " + names);
}

// The side's format: given with --from or --to, else from the extension.
Format formatOf(const std::string& path, const std::optional<Format>& given,
                std::string_view option) {
  if (given) return *given;
  // Standard input or output has no name to look at, so "-" needs its format given.
  if (path == kStandardStream)
    throw UsageError("'-' needs " + std::string(option) + " bin, vcf or csv");
  // A dot counts only after the last slash, so "a.d/book" has no extension, while "dir/book.VCF"
  // gives vCard.
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.rfind('/');
  std::optional<Format> format;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    format = formatNamed(std::string_view(path).substr(dot + 1));
  if (!format)
    throw UsageError(path + ": the name ends in none of .bin, .vcf and .csv; give " +
                     std::string(option));
  return *format;
}

Format formatArgument(std::string_view option, const std::string& value) {
  std::optional<Format> format = formatNamed(value);
  if (!format)
    throw UsageError(std::string(option) + " " + value + ": the formats are bin, vcf and csv");
  return *format;
}

using Value = const std::string&;

// The row of --vcard21, --vcard3 or --vcard4: kVersionOptions[i].
template <std::size_t i>
constexpr cli::OptionRow<Given> kVersionRow = {
    {kVersionOptions[i].first},
    [](Given& g, Value) { askVersion(g.options.vcardVersion, kVersionOptions[i].second); }};

// Row order does not matter: applyOptions finds each given option by name and applies them in the
// order typed, so a later --from replaces an earlier one. Values are checked as they are applied,
// and --strict and --first-100 take none.
constexpr cli::OptionRow<Given> kOptions[] = {
    {{"from", true}, [](Given& g, Value v) { g.from = formatArgument("--from", v); }},
    {{"to", true}, [](Given& g, Value v) { g.to = formatArgument("--to", v); }},
    kVersionRow<0>,
    kVersionRow<1>,
    kVersionRow<2>,
    {{"encoding", true}, [](Given& g, Value v) { g.options.encoding = encodingArgument(v); }},
    {{"strict"}, [](Given& g, Value) { g.options.strict = true; }},
    {{"first-100"}, [](Given& g, Value) { g.options.firstHundred = true; }},
};

}  // namespace

const char* const kUsage =
    "Usage: mirvane-convert [OPTION]... INPUT OUTPUT\n"
    "Converts a phone book between Mirvane.bin, vCard and CSV; each side's\n"
    "format comes from its extension: .bin, .vcf or .csv.\n"
    "\n"
    "  --from FORMAT  read INPUT as bin, vcf or csv ('-' is standard input)\n"
    "  --to FORMAT    write OUTPUT as bin, vcf or csv ('-' is standard output)\n"
    "  --vcard21      write vCard 2.1, for old phones\n"
    "  --vcard3       write vCard 3.0, which phones import (the default)\n"
    "  --vcard4       write vCard 4.0\n"
    "  --encoding ENCODING\n"
    "                 read vCard or CSV INPUT as utf-8, utf-16 (either byte\n"
    "                 order), windows-1251, koi8-r, cp866, windows-1252,\n"
    "                 windows-1250, iso-8859-2 or shift-jis; without it, text\n"
    "                 that is not UTF-8 is read in the encoding detected,\n"
    "                 Windows-1251 when unsure\n"
    "  --strict       treat every warning as an error\n"
    "  --first-100    keep the first 100 contacts of a longer input\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 bad usage, 2 bad input, 3 failure to write.\n"
    "Nothing is written when anything fails. See mirvane-convert(1).\n";

std::optional<Format> formatNamed(std::string_view name) {
  for (const auto& [text, format] : kFormats)
    if (lowerCase(name) == text) return format;
  return std::nullopt;
}

Options parseOptions(const std::vector<std::string>& args) {
  cli::CommandLine line = cli::readCommandLine(cli::optionsOf(kOptions), args);
  Given given;
  given.options.request = line.request;
  // Help or version returns before any option is applied, so a bad value or a missing file does
  // not stop the answer.
  if (line.request != cli::Request::Run) return given.options;
  cli::applyOptions(kOptions, line.options, given);
  Options& options = given.options;
  const std::vector<std::string>& paths = line.operands;
  // Exactly two operands are taken; with more, the third is named, as in "too many files: c.csv".
  if (paths.size() != 2)
    throw UsageError(paths.size() < 2 ? "needs INPUT and OUTPUT" : "too many files: " + paths[2]);
  options.input = paths[0];
  options.output = paths[1];
  // The formats are settled before the checks below, which depend on them.
  options.from = formatOf(options.input, given.from, "--from");
  options.to = formatOf(options.output, given.to, "--to");
  // Checked only once both formats are known, because a .vcf output may get its format from its
  // name alone.
  if (options.vcardVersion && options.to != Format::VCard)
    throw UsageError(versionOption(*options.vcardVersion) + " is for vCard output only");
  if (options.encoding && options.from == Format::Bin)
    throw UsageError("--encoding is for vCard and CSV input only");
  return options;
}

}  // namespace mirvane::converter
