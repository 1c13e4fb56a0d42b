// For the start-up comparison: both programs print the moment their
// window's first frame has been painted and sent to the display, then quit.
#pragma once

class QWidget;

namespace mirvane {

// Prints "first_frame_ns N", N on CLOCK_MONOTONIC, after `window`'s first
// paint and flush, then quits the application. Gives up with exit code 2
// when no frame comes within ten seconds.
void quitAfterFirstFrame(QWidget& window);

}  // namespace mirvane
