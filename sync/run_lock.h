// One run per book at a time: an exclusive lock on a file beside the book,
// "BOOK.lock". Never the book or its state, which safe saves replace. The
// kernel drops the lock with the process, so a killed run blocks no one.
#pragma once

#include <iosfwd>
#include <string>

namespace mirvane::sync {

class RunLock {
 public:
  // Waits while another run holds the book, saying so once on `err`.
  // Throws BookUnusable when the lock cannot be made, or is still held
  // after a minute.
  RunLock(const std::string& bookPath, std::ostream& err);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  int fd_;
};

}  // namespace mirvane::sync
