/*
 * Gives the end-to-end tests their gtest assertions over a PhoneBook and the StringGrid that shows
 * it, plus helpers that turn slots and grid columns into plain values for EXPECT_EQ. The table
 * checks read raw slot bytes: the length byte at each field's layout offset and the zero bytes
 * past NextNo. The grid check works in one of two modes, chosen by whether row 1 has ever been
 * numbered. Records hold code page bytes as stored, so callers compare them with byte strings, not
 * decoded text.
 */
#include "tests/e2e/book_checks.h"

#include <algorithm>

#include "ui/qt_text.h"

namespace mirvane {
namespace {

// True when every byte of the slot is zero, which is how a slot at or past NextNo must look.
bool slotIsZero(const PhoneBook& book, int slot) {
  const auto& bytes = book.slot(slot).bytes;
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// After a refresh every row carries its number, so an empty number cell in row 1 is taken to mean
// that no refresh has happened yet.
bool neverRefreshed(const StringGrid& grid) { return grid.cell(0, 1).isEmpty(); }

}  // namespace

::testing::AssertionResult tableInvariantHolds(const PhoneBook& book) {
  // NextNo runs from 1 (empty book) to kSlotCount + 1 (full book); it is the slot the next record
  // would take.
  if (book.NextNo < 1 || book.NextNo > kSlotCount + 1)
    return ::testing::AssertionFailure() << "NextNo is " << book.NextNo;
  for (int slot = 1; slot < book.NextNo; ++slot) {
    if (fieldText(book, slot, Field::Name).empty())
      return ::testing::AssertionFailure() << "slot " << slot << " has no name";
    for (Field field : kFields) {
      // The first byte of each field is its length; a length above the field's capacity would make
      // a reader run into the next field.
      std::uint8_t length = book.slot(slot).bytes[layout(field).offset];
      if (length > capacity(field))
        return ::testing::AssertionFailure()
               << "slot " << slot << " field " << static_cast<int>(field) << " holds " << int(length);
    }
  }
  for (int slot = book.NextNo; slot <= kSlotCount; ++slot)
    if (!slotIsZero(book, slot))
      return ::testing::AssertionFailure() << "slot " << slot << " is past NextNo but not empty";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult gridShowsBook(const StringGrid& grid, const PhoneBook& book) {
  bool fresh = neverRefreshed(grid);
  for (int row = 1; row <= kSlotCount; ++row) {
    // An unrefreshed grid is expected to be blank everywhere, numbers included; a refreshed one
    // numbers all kSlotCount rows, even those past NextNo.
    QString number = fresh ? QString() : QString::number(row);
    if (grid.cell(0, row) != number)
      return ::testing::AssertionFailure() << "row " << row << " is numbered \""
                                           << grid.cell(0, row).toStdString() << "\"";
    for (Field field : kFields) {
      // Column 0 holds the row number, so field 0 (the name) shows in column 1 and so on.
      int col = static_cast<int>(field) + 1;
      QString expected = fresh ? QString() : fromCodePage(fieldText(book, row, field));
      if (grid.cell(col, row) != expected)
        return ::testing::AssertionFailure()
               << "cell " << col << "," << row << " shows \"" << grid.cell(col, row).toStdString()
               << "\", the table holds \"" << expected.toStdString() << "\"";
    }
  }
  // A blank grid is only right while the table is empty as well.
  if (fresh && book.NextNo != 1)
    return ::testing::AssertionFailure() << "records in the table, none in the grid";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameTable(const PhoneBook& actual, const PhoneBook& expected) {
  // Compares whole slots, so bytes past each field's text count as well; SelectedNo is not
  // compared.
  for (int slot = 1; slot <= kSlotCount; ++slot)
    if (actual.slot(slot).bytes != expected.slot(slot).bytes)
      return ::testing::AssertionFailure() << "slot " << slot << " differs";
  if (actual.NextNo != expected.NextNo)
    return ::testing::AssertionFailure() << "NextNo " << actual.NextNo << ", was " << expected.NextNo;
  return ::testing::AssertionSuccess();
}

Record recordAt(const PhoneBook& book, int slot) {
  Record record;
  for (Field field : kFields)
    record[static_cast<std::size_t>(field)] = std::string(fieldText(book, slot, field));
  return record;
}

std::vector<Record> records(const PhoneBook& book) {
  std::vector<Record> all;
  // Slots from NextNo on are left out, so an empty book gives an empty vector.
  for (int slot = 1; slot < book.NextNo; ++slot) all.push_back(recordAt(book, slot));
  return all;
}

std::vector<QString> gridColumn(const StringGrid& grid, int col, int rows) {
  std::vector<QString> cells;
  for (int row = 1; row <= rows; ++row) cells.push_back(grid.cell(col, row));
  return cells;
}

}  // namespace mirvane
