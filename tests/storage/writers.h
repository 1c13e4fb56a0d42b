// The two commands that replace a file, for tests that hold for both.
#pragma once

#include <ostream>
#include <string>

#include "storage/phonebook_file.h"
#include "storage/text_export.h"

namespace mirvane {

struct Writer {
  const char* what;
  const char* fileName;
  void (*write)(const PhoneBook&, const std::string&, Env&);
};

inline void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.what; }

inline constexpr Writer kWriters[] = {
    {"save", kBookFileName,
     [](const PhoneBook& book, const std::string& path, Env& env) { saveBook(book, path, env); }},
    {"export", kExportFileName, exportBook},
};

}  // namespace mirvane
