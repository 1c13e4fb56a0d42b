// The state entries a contact leaves, shared by the merge's steps.
#pragma once

#include "sync/pairing.h"

namespace mirvane::sync {

// The contact as the last run left it, at its card's href: a card made
// again elsewhere has moved, whatever this run holds back.
Entry asItWas(const Pair& p);

// An entry kept as it was; its card is read again next time where it
// changed since, as a sync report will not list it again.
Entry keptAsItWas(const Pair& p);

// The paired card's entry, with `book` as the book's fields.
Entry entryFor(const Pair& p, const FieldTexts& book);

// A card the book does not hold, known with its own fields on both sides.
Entry serverOnly(const ServerCard& card);

}  // namespace mirvane::sync
