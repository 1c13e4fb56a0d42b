/*
 * Opens or creates BOOK.lock with mode 0600 and holds a flock on it for the object's lifetime. The
 * constructor retries a non-blocking lock every 100 ms for up to 60 seconds, and the destructor's
 * close releases it.
 */
#include "sync/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <thread>

#include "sync/book_side.h"

namespace mirvane::sync {
namespace {

constexpr std::chrono::seconds kPatience{60};
constexpr std::chrono::milliseconds kPoll{100};

bool tryLock(int fd) {
  // Retries only when a signal interrupts the call; any other error, including the one for a lock
  // held by another run, returns false.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::string lockPath(const std::string& bookPath) { return bookPath + ".lock"; }

}  // namespace

RunLock::RunLock(const std::string& bookPath, std::ostream& err) {
  std::string path = lockPath(bookPath);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw BookUnusable(path + ": " + std::strerror(errno));
  if (tryLock(fd_)) return;
  err << "mirvane-sync: another run is syncing " << bookPath
      << "; waiting for it to end (a minute at most)" << std::endl;
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kPoll);
    if (tryLock(fd_)) return;
  }
  // Closed before throwing, since a constructor that throws runs no destructor.
  close(fd_);
  throw BookUnusable(bookPath + " is busy: another run has held it for a minute");
}

RunLock::~RunLock() { close(fd_); }

}  // namespace mirvane::sync
