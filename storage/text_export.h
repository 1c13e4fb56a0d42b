// The plain-text report "mirvane.txt": single bytes as the table holds
// them, every line ended by CR LF, 8n + 3 lines for n records.
#pragma once

#include <string>

#include "book/table.h"
#include "storage/env.h"

namespace mirvane {

constexpr const char* kExportFileName = "mirvane.txt";

std::string exportText(const PhoneBook& book);

// Throws IoError; a failure leaves an earlier report as it was.
void exportBook(const PhoneBook& book, const std::string& path, Env& env = Env::posix());

}  // namespace mirvane
