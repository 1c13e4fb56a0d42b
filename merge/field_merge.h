// Three-way merge of one contact's six fields: two versions, "ours" and
// "theirs", each against the values it last agreed on with the other.
#pragma once

#include <vector>

#include "exchange/record.h"

namespace mirvane {

// Which version a field that both changed takes; None holds it back.
enum class Prefer { None, Ours, Theirs };

// One side's fields: as last agreed on, and now.
struct SideFields {
  const FieldTexts& base;
  const FieldTexts& now;
};

// Named, so that the two sides cannot change places unseen.
struct FieldVersions {
  SideFields ours;
  SideFields theirs;
};

struct FieldMerge {
  FieldTexts ours;    // our fields after the merge
  FieldTexts theirs;  // their fields after the merge
  std::vector<Field> toOurs, toTheirs, conflicts;
  std::vector<Field> bothChanged;  // changed differently on both sides, conflicts included
};

// With nothing agreed on, both bases are empty: a field one side lacks is
// copied from the other, and two different values are a conflict.
FieldMerge mergeFields(const FieldVersions& versions, Prefer prefer);

}  // namespace mirvane
