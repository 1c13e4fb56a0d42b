// The command line of mirvane-convert.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/record.h"
#include "exchange/vcard_writer.h"

// The converter's own names, apart from the window program's in mirvane::app.
namespace mirvane::converter {

enum class Format { Bin, VCard, Csv };

enum class Action { Convert, Help, Version };

struct Options {
  Action action = Action::Convert;
  std::string input;   // "-" for standard input
  std::string output;  // "-" for standard output
  Format from = Format::Bin;
  Format to = Format::Bin;
  bool strict = false;
  bool firstHundred = false;
  std::optional<VCardVersion> vcardVersion;  // as asked for; 3.0 when not
  std::optional<TextEncoding> encoding;      // of vCard and CSV input; detected when not
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::string_view kStandardStream = "-";

// The format a name or extension stands for: "bin", "vcf" or "csv", any case.
std::optional<Format> formatNamed(std::string_view name);

// Throws UsageError for anything but a well-formed command line.
Options parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace mirvane::converter
