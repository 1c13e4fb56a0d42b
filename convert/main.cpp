// mirvane-convert: moves contacts between Mirvane.bin, vCard and CSV.
#include <iostream>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/options.h"

int main(int argc, char** argv) {
  using namespace mirvane::converter;
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "; see --help" << std::endl;
    return kBadUsage;
  }
  switch (options.action) {
    case Action::Help:
      std::cout << kUsage;
      return kDone;
    case Action::Version:
      std::cout << kProgram << " " MIRVANE_VERSION "\n";
      return kDone;
    case Action::Convert:
      return convert(options);
  }
}
