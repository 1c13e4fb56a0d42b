// Opening a pipe for reading waits for a writer. Should the code under test
// open one, this writer comes by within a bounded time, so the test fails
// with a wrong report instead of hanging.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace mirvane {

class PipeWriterNearby {
 public:
  explicit PipeWriterNearby(std::string fifo);
  ~PipeWriterNearby();
  PipeWriterNearby(const PipeWriterNearby&) = delete;
  PipeWriterNearby& operator=(const PipeWriterNearby&) = delete;

 private:
  void run();

  std::string fifo_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

}  // namespace mirvane
