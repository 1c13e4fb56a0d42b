#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace mirvane {

// A process id that was in use a moment ago and is free now.
inline pid_t deadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace mirvane
