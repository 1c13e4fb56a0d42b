// Mirvane's own start-up, up to its first frame.
#include "app/run.h"
#include "bench/startup/first_frame.h"

int main(int argc, char* argv[]) {
  // The program itself sees no arguments: --hold is the benchmark's.
  int programArgc = 1;
  return mirvane::runMirvane(programArgc, argv, mirvane::firstFrameHook(argc, argv));
}
