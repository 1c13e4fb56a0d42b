// Random histories of the book, the phone and runs of the merge, played in
// memory and checked against the contact model of the model test against
// real servers; a failing one is shrunk to a short history and printed.
// RC_PARAMS replaces the fixed seed and count ("seed=7 max_success=20000").
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdlib>

#include "tests/sync/merge_history.h"

namespace mirvane::sync::test {
namespace {

// Read at the first property: the same histories each run.
[[maybe_unused]] const int kFixedSeed =
    setenv("RC_PARAMS", "seed=1 max_success=3000 max_size=40", 0);

rc::Gen<Step> step() {
  return rc::gen::build<Step>(
      rc::gen::set(&Step::act, rc::gen::weightedElement<Act>({{7, Act::Run},
                                                              {5, Act::Settle},
                                                              {8, Act::BookAdd},
                                                              {10, Act::BookChange},
                                                              {4, Act::BookDelete},
                                                              {4, Act::BookRename},
                                                              {2, Act::BookOldCut},
                                                              {8, Act::PhoneAdd},
                                                              {10, Act::PhoneChange},
                                                              {4, Act::PhoneDelete},
                                                              {3, Act::Conflict},
                                                              {2, Act::MassDelete},
                                                              {2, Act::PhoneRestore},
                                                              {4, Act::CutRun},
                                                              {4, Act::PhoneDuringRun},
                                                              {3, Act::NotSentRun},
                                                              {2, Act::UnreadableRun},
                                                              {4, Act::CutState}})),
      rc::gen::set(&Step::pick, rc::gen::inRange(0u, 64u)),
      rc::gen::set(&Step::field, rc::gen::inRange(0u, 64u)),
      rc::gen::set(&Step::choice, rc::gen::inRange(0u, 64u)));
}

RC_GTEST_PROP(MergeHistories, HoldTheModel, ()) {
  std::vector<Step> steps = *rc::gen::container<std::vector<Step>>(step());
  std::optional<std::string> failure = History().play(steps);
  if (failure) RC_FAIL(*failure);
}

}  // namespace
}  // namespace mirvane::sync::test
