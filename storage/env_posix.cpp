#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storage/env.h"

namespace mirvane {
namespace {

class PosixEnv : public Env {
 public:
  int open(const std::string& path, int flags, mode_t mode) override {
    return ::open(path.c_str(), flags, mode);
  }
  int openat(int folder, const std::string& name, int flags, mode_t mode) override {
    return ::openat(folder, name.c_str(), flags, mode);
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    return ::read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    return ::write(fd, data, size);
  }
  int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int fstatat(int folder, const std::string& name, struct stat* st, int flags) override {
    return ::fstatat(folder, name.c_str(), st, flags);
  }
  int readlink(const std::string& path, std::string* target) override {
    char buffer[4096];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return -1;
    if (static_cast<std::size_t>(n) == sizeof buffer) {
      errno = ENAMETOOLONG;
      return -1;
    }
    target->assign(buffer, static_cast<std::size_t>(n));
    return 0;
  }
  int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int fsync(int fd) override { return ::fsync(fd); }
  int close(int fd) override { return ::close(fd); }
  // The /proc link lets a process without CAP_DAC_READ_SEARCH name its
  // O_TMPFILE file, which AT_EMPTY_PATH would not. Without /proc (a chroot,
  // a minimal container) it fails with ENOENT.
  int linkat(int fd, int folder, const std::string& name) override {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
  }
  int renameat(int folder, const std::string& from, const std::string& to) override {
    return ::renameat(folder, from.c_str(), folder, to.c_str());
  }
  int unlinkat(int folder, const std::string& name) override {
    return ::unlinkat(folder, name.c_str(), 0);
  }

  uid_t uid() override { return ::geteuid(); }
};

}  // namespace

Env& Env::posix() {
  static PosixEnv env;
  return env;
}

}  // namespace mirvane
