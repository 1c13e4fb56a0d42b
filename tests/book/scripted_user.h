// Stands in for the window during a scan: answers questions from a queue
// and records every question and refresh. A question with no answer left
// fails the test and is answered No.
#pragma once

#include <deque>
#include <functional>

#include "book/commands.h"

namespace mirvane {

struct ScriptedUser {
  std::deque<bool> answers;
  int questions = 0;
  int refreshes = 0;
  std::function<void()> onQuestion;  // runs while the question is "on screen"
  std::function<void()> onRefresh;

  Ask ask();
  Refresh refresh();
};

}  // namespace mirvane
