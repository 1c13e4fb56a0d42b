#include "merge/field_merge.h"

namespace mirvane {

FieldMerge mergeFields(const FieldTexts& oursBase, const FieldTexts& ours,
                       const FieldTexts& theirsBase, const FieldTexts& theirs, Prefer prefer) {
  FieldMerge m{ours, theirs, {}, {}, {}};
  for (Field field : kFields) {
    auto i = static_cast<std::size_t>(field);
    bool oursChanged = ours[i] != oursBase[i];
    bool theirsChanged = theirs[i] != theirsBase[i];
    if (ours[i] == theirs[i] || (!oursChanged && !theirsChanged)) continue;
    if (oursChanged && (!theirsChanged || prefer == Prefer::Ours)) {
      m.theirs[i] = ours[i];
      m.toTheirs.push_back(field);
    } else if (theirsChanged && (!oursChanged || prefer == Prefer::Theirs)) {
      m.ours[i] = theirs[i];
      m.toOurs.push_back(field);
    } else {
      m.conflicts.push_back(field);
    }
  }
  return m;
}

}  // namespace mirvane
