// An edit beats a delete: a contact that one side deleted goes only where
// the other side left it as they last agreed on it.
#pragma once

#include "merge/field_merge.h"

namespace mirvane {

// `other` is the side that did not delete the contact.
inline bool deletionStands(const SideFields& other) { return other.now == other.base; }

}  // namespace mirvane
