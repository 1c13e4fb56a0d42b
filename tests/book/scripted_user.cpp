/*
 * The Ask and Refresh callbacks capture this, so the ScriptedUser must outlive them; each call
 * bumps its counter before running the hook, so a hook sees the count including the current call.
 */
#include "tests/book/scripted_user.h"

#include <gtest/gtest.h>

namespace mirvane {

Ask ScriptedUser::ask() {
  return [this] {
    ++questions;
    if (onQuestion) onQuestion();
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question " << questions;
      return false;
    }
    bool yes = answers.front();
    answers.pop_front();
    return yes;
  };
}

Refresh ScriptedUser::refresh() {
  return [this] {
    ++refreshes;
    if (onRefresh) onRefresh();
  };
}

}  // namespace mirvane
