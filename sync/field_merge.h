// Three-way merge of one contact's six fields against the values last
// synced on each side.
#pragma once

#include <vector>

#include "exchange/record.h"
#include "sync/merge.h"

namespace mirvane::sync {

struct FieldMerge {
  FieldTexts book;    // the book's fields after the merge
  FieldTexts server;  // the server's fields after the merge
  std::vector<Field> toBook, toServer, conflicts;
};

// With no state both bases are empty: a field one side lacks is copied
// from the other, and two different values are a conflict.
FieldMerge mergeFields(const FieldTexts& bookBase, const FieldTexts& book,
                       const FieldTexts& serverBase, const FieldTexts& server, Prefer prefer);

}  // namespace mirvane::sync
