#pragma once

#include "book/table.h"

namespace mirvane {

// 100 records with every field filled to its capacity. Books of different
// `variant`s differ in every field, so switching between them rewrites
// every cell of the grid.
PhoneBook fullBook(char variant = 'a');

}  // namespace mirvane
