#include "bench/startup/first_frame.h"

#include <time.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace mirvane {
namespace {

long long monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The window paints itself and then its children, and the whole frame is
// flushed to the display before the event loop runs its next queued call.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        std::printf("first_frame_ns %lld\n", monotonicNs());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

void quitAfterFirstFrame(QWidget& window) {
  window.installEventFilter(new FirstPaint(&window));
  QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
}

}  // namespace mirvane
