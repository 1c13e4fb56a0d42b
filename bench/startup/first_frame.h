// For the start-up comparison: each program prints the moment its window's
// first frame has been painted and sent to the display, then quits; or,
// started with "--hold", stays so that the frame can be photographed.
#pragma once

#include <functional>

class QWidget;

namespace mirvane {

// A hook to run on the window before it is shown. It prints
// "first_frame_ns N", N on CLOCK_MONOTONIC, after the window's first paint
// and flush, and then quits the application; given the one argument
// "--hold", it prints "window_id N", the window's X id, too and keeps the
// window up. Either way the program ends ten seconds after the start, with
// exit code 2 when no frame came.
std::function<void(QWidget&)> firstFrameHook(int argc, char** argv);

}  // namespace mirvane
