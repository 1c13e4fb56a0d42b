// The toolkit alone: one empty window of Mirvane's size, up to its first
// frame. The yardstick for Mirvane's start-up.
#include <QApplication>
#include <QWidget>

#include "bench/startup/first_frame.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(680, 310);
  mirvane::quitAfterFirstFrame(window);
  window.show();
  return app.exec();
}
