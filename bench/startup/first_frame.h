// For the start-up comparison: each program prints the moment its window's
// first frame has been painted and sent to the display, then quits; or,
// started with "--hold", stays so that the frame can be photographed.
#pragma once

class QWidget;

namespace mirvane {

using FirstFrameHook = void (*)(QWidget& window);

// Prints "first_frame_ns N", N on CLOCK_MONOTONIC, after `window`'s first
// paint and flush, then quits the application. Gives up with exit code 2
// when no frame comes within ten seconds.
void quitAfterFirstFrame(QWidget& window);

// Prints the same line and then "window_id N", the window's X id, and
// keeps the window up until ten seconds after the start.
void holdAfterFirstFrame(QWidget& window);

// holdAfterFirstFrame when the program's one argument is "--hold",
// quitAfterFirstFrame otherwise.
FirstFrameHook firstFrameHook(int argc, char** argv);

}  // namespace mirvane
