#include "merge/field_merge.h"

namespace mirvane {

FieldMerge mergeFields(const FieldVersions& versions, Prefer prefer) {
  const auto& [oursBase, ours] = versions.ours;
  const auto& [theirsBase, theirs] = versions.theirs;
  FieldMerge m{ours, theirs, {}, {}, {}, {}};
  for (Field f : kFields) {
    bool oursChanged = ours[f] != oursBase[f];
    bool theirsChanged = theirs[f] != theirsBase[f];
    if (ours[f] == theirs[f] || (!oursChanged && !theirsChanged)) continue;
    if (oursChanged && theirsChanged) m.bothChanged.push_back(f);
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
