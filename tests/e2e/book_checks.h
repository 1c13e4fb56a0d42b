// Checks that hold between any two commands: the table is packed from
// slot 1, and the grid shows what the table holds.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "book/table.h"
#include "ui/string_grid.h"

namespace mirvane {

using Record = std::array<std::string, kFieldCount>;  // code page bytes

// Records fill slots 1..NextNo-1 with non-empty names and fields within
// their capacity; every later slot is all zero.
::testing::AssertionResult tableInvariantHolds(const PhoneBook& book);

// Before the first refresh every data cell is empty; after it, row r shows
// slot r and its own number.
::testing::AssertionResult gridShowsBook(const StringGrid& grid, const PhoneBook& book);

// The same 12,800 bytes and the same NextNo.
::testing::AssertionResult sameTable(const PhoneBook& actual, const PhoneBook& expected);

Record recordAt(const PhoneBook& book, int slot);
std::vector<Record> records(const PhoneBook& book);  // slots 1..NextNo-1

// One grid column, rows 1..rows.
std::vector<QString> gridColumn(const StringGrid& grid, int col, int rows);

}  // namespace mirvane
