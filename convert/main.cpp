// mirvane-convert: moves contacts between Mirvane.bin, vCard and CSV.
#include <iostream>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/options.h"

// Passes the arguments after the program's name to parseOptions, answers --help or --version on
// standard output, and otherwise returns the status of the conversion; a usage error returns 1
// after its message.
int main(int argc, char** argv) {
  using namespace mirvane::converter;
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const mirvane::cli::UsageError& error) {
    mirvane::cli::reportUsageError(kProgram, error, std::cerr);
    return kBadUsage;
  }
  if (options.request != mirvane::cli::Request::Run) {
    mirvane::cli::answer(options.request, kProgram, kUsage, std::cout);
    return kDone;
  }
  return convert(options);
}
