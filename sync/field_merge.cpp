/*
 * Merges one contact field by field, judging each side's change against that side's own base: a
 * change on one side only is copied to the other, and a different change on both sides is a
 * conflict unless the preference picks a side.
 */
#include "sync/field_merge.h"

namespace mirvane::sync {

FieldMerge mergeFields(const FieldTexts& bookBase, const FieldTexts& book,
                       const FieldTexts& serverBase, const FieldTexts& server, Prefer prefer) {
  FieldMerge m{book, server, {}, {}, {}};
  for (Field field : kFields) {
    auto i = static_cast<std::size_t>(field);
    bool bookChanged = book[i] != bookBase[i];
    bool serverChanged = server[i] != serverBase[i];
    // Equal values need nothing, even where both sides changed: both going from "a" to "b" is
    // agreement, not a conflict.
    if (book[i] == server[i] || (!bookChanged && !serverChanged)) continue;
    bool toServer = bookChanged && (!serverChanged || prefer == Prefer::Book);
    bool toBook = serverChanged && (!bookChanged || prefer == Prefer::Server);
    if (toServer) {
      m.server[i] = book[i];
      m.toServer.push_back(field);
    } else if (toBook) {
      m.book[i] = server[i];
      m.toBook.push_back(field);
    } else {
      m.conflicts.push_back(field);
    }
  }
  return m;
}

}  // namespace mirvane::sync
