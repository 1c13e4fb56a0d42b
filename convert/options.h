// The command line of mirvane-convert.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "exchange/record.h"
#include "exchange/vcard_writer.h"

// The converter's own names, apart from the window program's in mirvane::app.
namespace mirvane::converter {

enum class Format { Bin, VCard, Csv };

struct Options {
  cli::Request request = cli::Request::Run;
  std::string input;   // "-" for standard input
  std::string output;  // "-" for standard output
  Format from = Format::Bin;
  Format to = Format::Bin;
  bool strict = false;
  bool firstHundred = false;
  std::optional<VCardVersion> vcardVersion;  // as asked for; 3.0 when not
  std::optional<TextEncoding> encoding;      // of vCard and CSV input; detected when not
};

constexpr std::string_view kStandardStream = "-";

// The format a name or extension stands for: "bin", "vcf" or "csv", any case.
std::optional<Format> formatNamed(std::string_view name);

// Throws cli::UsageError for anything but a well-formed command line.
Options parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace mirvane::converter
