// Two versions of one book that both started from the same base, merged
// contact by contact and field by field: what only one side changed is
// kept, contacts added on either side are kept, a contact deleted on one
// side and untouched on the other goes, and an edit beats a delete.
#pragma once

#include <string>
#include <vector>

#include "exchange/record.h"
#include "merge/field_merge.h"

namespace mirvane {

// Named, so that no two of the books can change places unseen. `theirs`
// is the file as another program left it: its order is kept, and our new
// contacts follow.
struct BookVersions {
  const std::vector<FieldTexts>& base;
  const std::vector<FieldTexts>& ours;
  const std::vector<FieldTexts>& theirs;
};

struct BookMerge {
  std::vector<FieldTexts> book;
  std::vector<std::string> bothChanged;  // names of contacts where both sides changed a field
};

// Where both changed one field, `prefer` (Ours or Theirs) tells whose
// value stays.
BookMerge mergeBooks(const BookVersions& books, Prefer prefer);

}  // namespace mirvane
