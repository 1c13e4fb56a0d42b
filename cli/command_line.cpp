#include "cli/command_line.h"

#include <getopt.h>

#include <optional>

namespace mirvane::cli {
namespace {

// What getopt_long returns for the table's option at index i: past every
// character, so that its optopt tells a long option from a short one.
constexpr int kFirstLong = 256;

// "-" hands back operands in place, whatever POSIXLY_CORRECT says; ":"
// tells a missing value from an unknown option and keeps getopt quiet.
constexpr char kShortOptions[] = "-:h";

struct Table {
  std::vector<Option> options;  // the program's, then help and version
  std::vector<std::string> names;
  std::vector<option> getopt;  // ends in a row of zeros
};

Table tableOf(std::span<const Option> programs) {
  Table table;
  table.options.assign(programs.begin(), programs.end());
  table.options.push_back({"help"});
  table.options.push_back({"version"});
  for (const Option& o : table.options) table.names.emplace_back(o.name);
  for (std::size_t i = 0; i < table.options.size(); ++i)
    table.getopt.push_back({table.names[i].c_str(),
                            table.options[i].takesValue ? required_argument : no_argument, nullptr,
                            kFirstLong + static_cast<int>(i)});
  table.getopt.push_back({});
  return table;
}

std::string unknownOrAmbiguous(const Table& table, std::string_view arg) {
  std::string_view typed = arg.substr(2, arg.find('=') - 2);
  std::string fitting;
  for (const std::string& name : table.names)
    if (name.starts_with(typed)) fitting += (fitting.empty() ? "--" : ", --") + name;
  if (fitting.find(',') != std::string::npos)
    return "ambiguous option --" + std::string(typed) + " (" + fitting + ")";
  return "unknown option " + std::string(arg.substr(0, arg.find('=')));
}

// Words getopt_long's complaint, `code` being what it returned.
std::string complaint(const Table& table, int code, std::string_view arg) {
  if (optopt >= kFirstLong) {
    std::string option = "--" + table.names[optopt - kFirstLong];
    return option + (code == ':' ? " needs a value" : " takes no value");
  }
  if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
  return unknownOrAmbiguous(table, arg);
}

}  // namespace

CommandLine readCommandLine(std::span<const Option> options, const std::vector<std::string>& args) {
  Table table = tableOf(options);
  std::vector<std::string> words = {"program"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  CommandLine line;
  std::optional<std::string> fault;
  optind = 0;  // starts getopt afresh
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv.data(), kShortOptions, table.getopt.data(),
                                     nullptr)) != -1;) {
    const std::string_view name = code >= kFirstLong ? table.options[code - kFirstLong].name : "";
    if (code == 1)
      line.operands.emplace_back(optarg);
    else if (code == 'h' || name == "help")
      line.request = Request::Help;
    else if (name == "version")
      line.request = line.request == Request::Help ? Request::Help : Request::Version;
    else if (code >= kFirstLong)
      line.options.push_back({name, optarg ? optarg : ""});
    else if (!fault)
      fault = complaint(table, code, argv[optind - 1]);
  }
  for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
  if (fault && line.request == Request::Run) throw UsageError(*fault);
  return line;
}

void answer(Request request, std::string_view program, std::string_view usage, std::ostream& out) {
  if (request == Request::Help)
    out << usage;
  else
    out << program << " " MIRVANE_VERSION "\n";
}

void reportUsageError(std::string_view program, const UsageError& error, std::ostream& err) {
  err << program << ": " << error.what() << "; see --help" << std::endl;
}

}  // namespace mirvane::cli
