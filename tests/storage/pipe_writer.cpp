#include "tests/storage/pipe_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace mirvane {

PipeWriterNearby::PipeWriterNearby(std::string fifo)
    : fifo_(std::move(fifo)), thread_([this] { run(); }) {}

PipeWriterNearby::~PipeWriterNearby() {
  done_ = true;
  thread_.join();
}

// A non-blocking open for writing succeeds only once a reader has the pipe
// open, and then releases that reader at once with an end of file.
void PipeWriterNearby::run() {
  for (int tries = 0; tries < 500 && !done_; ++tries) {
    int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace mirvane
