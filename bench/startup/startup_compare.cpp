// Runs a first-frame program against two yardsticks in turn, many times,
// and prints the median time from the spawn to the first frame and the
// median peak resident memory of each, with the ratios of the program to
// each yardstick taken run by run, so that a machine whose speed drifts
// still compares fairly.
//
//   startup_compare RUNS PROGRAM TWIN BARE
//
// TWIN draws the program's first frame by hand and is the limit; BARE is
// an empty window, kept for the record. Their figures carry the suffixes
// "_twin" and "_bare"; the ratios against the twin carry none.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

struct Series {
  std::vector<double> startup, peak, startupRatio, peakRatio;

  void add(const Sample& own, const Sample& program) {
    startup.push_back(own.startupMs);
    peak.push_back(own.peakMb);
    startupRatio.push_back(program.startupMs / own.startupMs);
    peakRatio.push_back(program.peakMb / own.peakMb);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) fail("usage: startup_compare RUNS PROGRAM TWIN BARE");
  int runs = std::atoi(argv[1]);
  if (runs < 1) fail("RUNS must be at least 1");
  const char* programs[] = {argv[2], argv[3], argv[4]};

  for (const char* program : programs) runOnce(program);  // warm the caches, uncounted

  std::vector<double> startup, peak;
  Series twin, bare;
  // Each round takes the next of the six orders, so that each program
  // runs as often before another as after it.
  int order[] = {0, 1, 2};
  for (int i = 0; i < runs; ++i) {
    Sample samples[3];
    for (int which : order) samples[which] = runOnce(programs[which]);
    std::next_permutation(std::begin(order), std::end(order));
    startup.push_back(samples[0].startupMs);
    peak.push_back(samples[0].peakMb);
    twin.add(samples[1], samples[0]);
    bare.add(samples[2], samples[0]);
  }

  std::printf("startup_ms %.1f\n", median(startup));
  std::printf("startup_twin_ms %.1f\n", median(twin.startup));
  std::printf("startup_ratio %.3f\n", median(twin.startupRatio));
  std::printf("startup_bare_ms %.1f\n", median(bare.startup));
  std::printf("startup_ratio_bare %.3f\n", median(bare.startupRatio));
  std::printf("rss_mb %.1f\n", median(peak));
  std::printf("rss_twin_mb %.1f\n", median(twin.peak));
  std::printf("rss_ratio %.3f\n", median(twin.peakRatio));
  std::printf("rss_bare_mb %.1f\n", median(bare.peak));
  std::printf("rss_ratio_bare %.3f\n", median(bare.peakRatio));
  return 0;
}
