// The toolkit alone: one empty window of Mirvane's size, up to its first
// frame. Draws no text, so it never starts the font system.
#include <QApplication>
#include <QWidget>

#include "bench/startup/first_frame.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(680, 310);
  mirvane::firstFrameHook(argc, argv)(window);
  window.show();
  return app.exec();
}
