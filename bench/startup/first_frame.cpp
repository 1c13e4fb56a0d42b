#include "bench/startup/first_frame.h"

#include <time.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace mirvane {
namespace {

constexpr int kWatchdogMs = 10000;

long long monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The window paints itself and then its children, and the whole frame is
// flushed to the display before the event loop runs its next queued call.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, bool hold) : QObject(&window), window_(window), hold_(hold) {}

  bool seen() const { return seen_; }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] { afterFrame(); });
    }
    return false;
  }

 private:
  void afterFrame() {
    std::printf("first_frame_ns %lld\n", monotonicNs());
    if (hold_) std::printf("window_id %llu\n", static_cast<unsigned long long>(window_.winId()));
    std::fflush(stdout);
    if (!hold_) QCoreApplication::quit();
  }

  QWidget& window_;
  bool hold_;
  bool seen_ = false;
};

void watch(QWidget& window, bool hold) {
  auto* firstPaint = new FirstPaint(window, hold);
  window.installEventFilter(firstPaint);
  QTimer::singleShot(kWatchdogMs, firstPaint, [firstPaint] {
    QCoreApplication::exit(firstPaint->seen() ? 0 : 2);
  });
}

}  // namespace

std::function<void(QWidget&)> firstFrameHook(int argc, char** argv) {
  bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
  return [hold](QWidget& window) { watch(window, hold); };
}

}  // namespace mirvane
