/*
 * Reads the whole input into a phone book, encodes the book in the output's format and writes it,
 * reporting each problem on standard error. A failure in reading, importing or writing becomes a
 * Failure that carries its exit status, shown file and line, and convert reports it once and
 * returns its status. readInput runs to its end before writeBook starts, so a read failure or a
 * strict warning leaves the output untouched.
 */
#include "convert/conversion.h"

#include <iostream>

#include "convert/input_output.h"
#include "exchange/book_records.h"
#include "exchange/csv.h"
#include "exchange/import.h"
#include "exchange/vcard_writer.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "storage/safe_file.h"
#include "storage/whole_file.h"

namespace mirvane::converter {
namespace {

// Failures that end the run, with where they happened.
struct Failure {
  ExitStatus status;
  std::string file;
  // Zero when the failure belongs to no line; report then leaves out the ":LINE" part.
  int line;
  std::string what;
};

// Shows "-" as the stream's own label, such as "<stdin>", so that a message does not name a file
// called "-".
std::string shownName(const std::string& path, const char* stream) {
  return path == kStandardStream ? stream : path;
}

void report(const std::string& file, int line, const std::string& what) {
  std::cerr << kProgram << ": " << file;
  if (line > 0) std::cerr << ":" << line;
  std::cerr << ": " << what << std::endl;
}

// Warnings go out in line order as the import gives them, or under
// --strict the first ends the run.
void reportWarnings(const std::vector<Warning>& warnings, const Options& options,
                    const std::string& file) {
  for (const Warning& w : warnings) {
    if (options.strict) throw Failure{kBadInput, file, w.line, w.text};
    report(file, w.line, "warning: " + w.text);
  }
}

// The contacts read, and how many named contacts a vCard or CSV input held.
struct Input {
  PhoneBook book;
  int found = 0;
};

void readText(const Options& options, const std::string& file, Input& input) {
  Import read = importContacts(
      readWhole(options.input),
      options.from == Format::VCard ? ContactFormat::VCard : ContactFormat::Csv,
      options.encoding.value_or(TextEncoding::Detect));
  // Past the book's capacity the run goes on only under --first-100; 130 contacts found without it
  // end the run with status 2, before anything is written.
  if (read.found > kSlotCount && !options.firstHundred)
    throw Failure{kBadInput, file, 0,
                  "holds " + std::to_string(read.found) + " contacts; a phone book holds " +
                      std::to_string(kSlotCount) + "; --first-100 keeps the first " +
                      std::to_string(kSlotCount)};
  input.book = read.book;
  input.found = read.found;
  // A strict warning's Failure passes straight through readInput's catches, which take only
  // IoError and FormatError.
  reportWarnings(read.warnings, options, file);
}

std::string ioFailureText(const IoError& error) {
  if (error.kind() != IoKind::TooLarge) return error.what();
  // Shifting right by 20 gives whole MiB: a limit of 64 << 20 bytes reads as 64 MiB.
  return "larger than " + std::to_string(kWholeFileLimit >> 20) + " MiB; nothing written";
}

Input readInput(const Options& options) {
  const std::string file = shownName(options.input, "<stdin>");
  Input input;
  try {
    // A bin image on standard input has no file to open, so its bytes are read whole and decoded
    // in memory.
    if (options.from != Format::Bin)
      readText(options, file, input);
    else if (options.input == kStandardStream)
      bookFromImage(readWhole(options.input), input.book);
    else
      openBook(options.input, input.book);
  } catch (const IoError& error) {
    throw Failure{kBadInput, file, 0, ioFailureText(error)};
  } catch (const FormatError& error) {
    throw Failure{kBadInput, file, error.line(), error.what()};
  }
  return input;
}

std::string encoded(const PhoneBook& book, const Options& options) {
  switch (options.to) {
    case Format::Bin: {
      BookImage image = encodeBook(book);
      // The image's bytes are copied into a string, so every format leaves this switch in the same
      // form.
      return {reinterpret_cast<const char*>(image.data()), image.size()};
    }
    case Format::VCard:
      return writeVCards(book, options.vcardVersion.value_or(VCardVersion::V3));
    case Format::Csv:
      return writeCsv(book);
  }
  return {};
}

void writeBook(const PhoneBook& book, const Options& options) {
  try {
    std::string bytes = encoded(book, options);
    // Each target gets the complete bytes in one call, only once encoding has finished.
    if (options.output == kStandardStream)
      writeStandardOutput(bytes);
    else
      replaceFile(options.output, bytes);
  } catch (const IoError& error) {
    throw Failure{kWriteFailed, shownName(options.output, "<stdout>"), 0, error.what()};
  }
}

}  // namespace

ExitStatus convert(const Options& options) {
  try {
    const Input input = readInput(options);
    writeBook(input.book, options);
    // A count above capacity here means --first-100 let the run go on, so the note follows a write
    // that succeeded.
    if (input.found > kSlotCount)
      report(shownName(options.input, "<stdin>"), 0,
             "kept the first " + std::to_string(kSlotCount) + " of " +
                 std::to_string(input.found) + " contacts");
  } catch (const Failure& failure) {
    report(failure.file, failure.line, failure.what);
    return failure.status;
  }
  return kDone;
}

}  // namespace mirvane::converter
