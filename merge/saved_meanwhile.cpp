#include "merge/saved_meanwhile.h"

namespace mirvane {

BookMerge mergeSavedMeanwhile(const BookVersions& books, Saver saver) {
  return mergeBooks(books, saver == Saver::Window ? Prefer::Ours : Prefer::Theirs);
}

}  // namespace mirvane
