// The name a save gives its new file until it renames it over the old one:
//
//   .<name>.XXXXXX    for example .Mirvane.bin.k3Z9qA
//
// the saved file's name, hidden, and six random letters and digits. A save
// that is killed at the wrong moment leaves it behind; nothing removes it
// later, as nothing could tell it apart from a file of the user's.
#pragma once

#include <string>

namespace mirvane {

// A fresh name for a temporary file of `name`; it may exist already, so it
// is created only with exclusive creation.
std::string tempName(const std::string& name);

}  // namespace mirvane
