// Mirvane's own start-up, up to its first frame.
#include "app/run.h"
#include "bench/startup/first_frame.h"

int main(int argc, char* argv[]) {
  return mirvane::runMirvane(argc, argv, mirvane::firstFrameHook(argc, argv));
}
