#include "app/run.h"

int main(int argc, char* argv[]) { return mirvane::runMirvane(argc, argv); }
