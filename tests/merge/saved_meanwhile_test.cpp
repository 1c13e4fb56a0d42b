#include "merge/saved_meanwhile.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

FieldTexts contact(std::string name, std::string mobile = "", std::string tel = "") {
  return {std::move(name), std::move(mobile), std::move(tel), "", "", ""};
}

const std::vector<FieldTexts> kRead = {contact("Anna", "111", "222")};
const std::vector<FieldTexts> kSaving = {contact("Anna", "555", "222")};
const std::vector<FieldTexts> kOnDisk = {contact("Anna", "999", "333")};

// Both changed Anna's mobile; only the other program her home number.
struct Case {
  Saver saver;
  FieldTexts merged;
};

const Case kCases[] = {
    {Saver::Window, contact("Anna", "555", "333")},
    {Saver::Sync, contact("Anna", "999", "333")},
};

TEST(SavedMeanwhile, TheSyncsValueYieldsWhereBothChangedOneField) {
  for (const Case& c : kCases) {
    BookMerge m = mergeSavedMeanwhile({.base = kRead, .ours = kSaving, .theirs = kOnDisk}, c.saver);
    EXPECT_EQ(m.book, std::vector<FieldTexts>{c.merged});
    EXPECT_EQ(m.bothChanged, std::vector<std::string>{"Anna"});
  }
}

}  // namespace
}  // namespace mirvane
