#include "merge/field_merge.h"

namespace mirvane {

FieldMerge mergeFields(const FieldTexts& oursBase, const FieldTexts& ours,
                       const FieldTexts& theirsBase, const FieldTexts& theirs, Prefer prefer) {
  FieldMerge m{ours, theirs, {}, {}, {}};
  for (Field f : kFields) {
    bool oursChanged = ours[f] != oursBase[f];
    bool theirsChanged = theirs[f] != theirsBase[f];
    if (ours[f] == theirs[f] || (!oursChanged && !theirsChanged)) continue;
    if (oursChanged && (!theirsChanged || prefer == Prefer::Ours)) {
      m.theirs[f] = ours[f];
      m.toTheirs.push_back(f);
    } else if (theirsChanged && (!oursChanged || prefer == Prefer::Theirs)) {
      m.ours[f] = theirs[f];
      m.toOurs.push_back(f);
    } else {
      m.conflicts.push_back(f);
    }
  }
  return m;
}

}  // namespace mirvane
