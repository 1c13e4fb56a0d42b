// Runs two first-frame programs in turn, many times, and prints the median
// time from the spawn to the first frame and the median peak resident
// memory of each, with the ratios of the first to the second taken pair
// by pair, so that a machine whose speed drifts still compares fairly.
//
//   startup_compare RUNS PROGRAM BASELINE
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double startupMs;
  double peakMb;
};

long long monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "startup_compare: %s\n", what.c_str());
  std::exit(1);
}

std::string readAll(int fd) {
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

Sample runOnce(const char* program) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) fail("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

  char* argv[] = {const_cast<char*>(program), nullptr};
  long long spawned = monotonicNs();
  pid_t pid;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
    fail(std::string("cannot start ") + program);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string out = readAll(pipeFds[0]);
  close(pipeFds[0]);

  int status;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) fail("wait4");
  long long frame;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(out.c_str(), "first_frame_ns %lld", &frame) != 1)
    fail(std::string(program) + " showed no frame");
  return {(frame - spawned) / 1e6, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: startup_compare RUNS PROGRAM BASELINE");
  int runs = std::atoi(argv[1]);
  if (runs < 1) fail("RUNS must be at least 1");
  const char* program = argv[2];
  const char* baseline = argv[3];

  runOnce(program);  // warm the caches of both, uncounted
  runOnce(baseline);

  std::vector<double> startup, startupBase, startupRatio, peak, peakBase, peakRatio;
  for (int i = 0; i < runs; ++i) {
    // Alternate which goes first, so neither always follows the other.
    Sample a, b;
    if (i % 2 == 0) {
      a = runOnce(program);
      b = runOnce(baseline);
    } else {
      b = runOnce(baseline);
      a = runOnce(program);
    }
    startup.push_back(a.startupMs);
    startupBase.push_back(b.startupMs);
    startupRatio.push_back(a.startupMs / b.startupMs);
    peak.push_back(a.peakMb);
    peakBase.push_back(b.peakMb);
    peakRatio.push_back(a.peakMb / b.peakMb);
  }

  std::printf("startup_ms %.1f\n", median(startup));
  std::printf("startup_bare_ms %.1f\n", median(startupBase));
  std::printf("startup_ratio %.2f\n", median(startupRatio));
  std::printf("rss_mb %.1f\n", median(peak));
  std::printf("rss_bare_mb %.1f\n", median(peakBase));
  std::printf("rss_ratio %.2f\n", median(peakRatio));
  return 0;
}
