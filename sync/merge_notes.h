// What the merge's steps tell about the cards they meet.
#pragma once

#include <string>

#include "sync/merge.h"

namespace mirvane::sync {

// A card listed but not sent: the next run asks for it again.
void notReturned(MergeResult& out, const ServerCard& card, const std::string& outcome);

void unreadable(MergeResult& out, const ServerCard& card, const std::string& outcome);

// What the book could not hold of a card it takes.
void noteLosses(MergeResult& out, const ServerCard& card);

}  // namespace mirvane::sync
