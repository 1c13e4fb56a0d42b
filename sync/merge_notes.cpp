/*
 * Appends the merge's messages about single cards to a result. Only notReturned also records the
 * card's href, so the next run can list it again.
 */
#include "sync/merge_notes.h"

namespace mirvane::sync {

void notReturned(MergeResult& out, const ServerCard& card, const std::string& outcome) {
  out.notReturned.push_back(card.href);
  out.warnings.push_back("the server listed the card " + card.href + " but did not send it; " +
                         outcome);
}

void unreadable(MergeResult& out, const ServerCard& card, const std::string& outcome) {
  out.warnings.push_back("the card " + card.href + " cannot be read as a contact; " + outcome);
}

void noteLosses(MergeResult& out, const ServerCard& card) {
  // Copies the notes gathered while reading the card, in their order.
  out.warnings.insert(out.warnings.end(), card.notes.begin(), card.notes.end());
}

}  // namespace mirvane::sync
