// What a program saves when another program saved the same book file since
// it read it: its book merged with the file, contact by contact and field
// by field, against the book it read.
#pragma once

#include "merge/book_merge.h"

namespace mirvane {

// Who is saving: the window's Save, or a sync run.
enum class Saver { Window, Sync };

// `books.ours` is what the saver is about to write, `books.theirs` the file
// as the other program left it. Where both changed one field, the sync's
// value yields, as the other side is a person's edit: the window keeps its
// own, and a sync run keeps what the other program saved.
BookMerge mergeSavedMeanwhile(const BookVersions& books, Saver saver);

}  // namespace mirvane
