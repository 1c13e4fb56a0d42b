#include "convert/options.h"

#include <array>
#include <utility>

#include "exchange/ascii_case.h"

namespace mirvane {
namespace {

constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats = {{
    {"bin", Format::Bin},
    {"vcf", Format::VCard},
    {"csv", Format::Csv},
}};

// The side's format: given with --from or --to, else from the extension.
Format formatOf(const std::string& path, const std::optional<Format>& given,
                std::string_view option) {
  if (given) return *given;
  if (path == kStandardStream)
    throw UsageError("'-' needs " + std::string(option) + " bin, vcf or csv");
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

}  // namespace

const char* const kUsage =
    "Usage: mirvane-convert [OPTION]... INPUT OUTPUT\n"
    "Converts a phone book between Mirvane.bin, vCard and CSV; each side's\n"
    "format comes from its extension: .bin, .vcf or .csv.\n"
    "\n"
    "  --from FORMAT  read INPUT as bin, vcf or csv ('-' is standard input)\n"
    "  --to FORMAT    write OUTPUT as bin, vcf or csv ('-' is standard output)\n"
    "  --vcard3       write vCard 3.0 instead of 4.0\n"
    "  --strict       treat every warning as an error\n"
    "  --first-100    keep the first 100 contacts of a longer input\n"
    "  --help         show this help and exit\n"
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
  Options options;
  std::optional<Format> from, to;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string_view option) -> const std::string& {
      if (i + 1 == args.size()) throw UsageError(std::string(option) + " needs a format");
      return args[++i];
    };
    if (optionsEnded || arg == kStandardStream || arg.empty() || arg[0] != '-') {
      paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      options.action = Action::Help;
    } else if (arg == "--version") {
      options.action = Action::Version;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--first-100") {
      options.firstHundred = true;
    } else if (arg == "--vcard3") {
      options.vcard3 = true;
    } else if (arg == "--from" || arg.rfind("--from=", 0) == 0) {
      from = formatArgument("--from", arg == "--from" ? value("--from") : arg.substr(7));
    } else if (arg == "--to" || arg.rfind("--to=", 0) == 0) {
      to = formatArgument("--to", arg == "--to" ? value("--to") : arg.substr(5));
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (options.action != Action::Convert) return options;
  if (paths.size() != 2)
    throw UsageError(paths.size() < 2 ? "needs INPUT and OUTPUT" : "too many files: " + paths[2]);
  options.input = paths[0];
  options.output = paths[1];
  options.from = formatOf(options.input, from, "--from");
  options.to = formatOf(options.output, to, "--to");
  if (options.vcard3 && options.to != Format::VCard)
    throw UsageError("--vcard3 is for vCard output only");
  return options;
}

}  // namespace mirvane
