#include "merge/book_merge.h"

#include <gtest/gtest.h>

#include <cctype>

namespace mirvane {
namespace {

FieldTexts contact(std::string name, std::string mobile = "", std::string tel = "") {
  return {std::move(name), std::move(mobile), std::move(tel), "", "", ""};
}

using Book = std::vector<FieldTexts>;

// One book changed by two programs since both read `base`.
struct History {
  const char* what;
  Book base, theirs, ours;
  Prefer prefer;
  Book merged;
  std::vector<std::string> bothChanged;
};

const FieldTexts kAnna = contact("Anna", "111", "222");
const FieldTexts kBoris = contact("Boris", "333");
const FieldTexts kVera = contact("Vera", "444");

const History kHistories[] = {
    {"nothing changed", {kAnna, kBoris}, {kAnna, kBoris}, {kAnna, kBoris}, Prefer::Ours,
     {kAnna, kBoris}, {}},
    {"each changed another field",
     {kAnna}, {contact("Anna", "999", "222")}, {contact("Anna", "111", "888")}, Prefer::Ours,
     {contact("Anna", "999", "888")}, {}},
    {"both changed one field: ours kept and named",
     {kAnna}, {contact("Anna", "999", "222")}, {contact("Anna", "555", "222")}, Prefer::Ours,
     {contact("Anna", "555", "222")}, {"Anna"}},
    {"both changed one field: theirs kept",
     {kAnna}, {contact("Anna", "999", "222")}, {contact("Anna", "555", "222")}, Prefer::Theirs,
     {contact("Anna", "999", "222")}, {"Anna"}},
    {"both made the same change: nobody to name",
     {kAnna}, {contact("Anna", "999", "222")}, {contact("Anna", "999", "888")}, Prefer::Ours,
     {contact("Anna", "999", "888")}, {}},
    {"additions on both sides: theirs in place, ours after",
     {kAnna}, {kVera, kAnna}, {kAnna, kBoris}, Prefer::Ours, {kVera, kAnna, kBoris}, {}},
    {"deleted by them, untouched by us", {kAnna, kBoris}, {kBoris}, {kAnna, kBoris}, Prefer::Ours,
     {kBoris}, {}},
    {"deleted by us, untouched by them", {kAnna, kBoris}, {kAnna, kBoris}, {kBoris}, Prefer::Ours,
     {kBoris}, {}},
    {"our edit beats their delete", {kAnna, kBoris}, {kBoris}, {contact("Anna", "1"), kBoris},
     Prefer::Ours, {kBoris, contact("Anna", "1")}, {}},
    {"their edit beats our delete", {kAnna, kBoris}, {contact("Anna", "1"), kBoris}, {kBoris},
     Prefer::Ours, {contact("Anna", "1"), kBoris}, {}},
    {"a rename found by its number",
     {kAnna, kBoris}, {contact("Anna", "111", "000"), kBoris},
     {kBoris, contact("Anna Petrova", "111", "222")}, Prefer::Ours,
     {contact("Anna Petrova", "111", "000"), kBoris}, {}},
};

struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<History>& info) const {
    std::string name;
    for (char c : std::string(info.param.what))
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
  }
};

class BookHistory : public ::testing::TestWithParam<History> {};

TEST_P(BookHistory, KeepsWhatEachSideChanged) {
  const History& h = GetParam();
  BookMerge m = mergeBooks({.base = h.base, .ours = h.ours, .theirs = h.theirs}, h.prefer);
  EXPECT_EQ(m.book, h.merged);
  EXPECT_EQ(m.bothChanged, h.bothChanged);
}

INSTANTIATE_TEST_SUITE_P(Merge, BookHistory, ::testing::ValuesIn(kHistories), CaseName());

}  // namespace
}  // namespace mirvane
