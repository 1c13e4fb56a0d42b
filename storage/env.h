// The system calls that storage makes, behind one small interface, so that
// a test can make any one of them fail as the system would. Each call keeps
// the meaning and the result of its POSIX namesake: -1 and errno on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace mirvane {

class Env {
 public:
  virtual ~Env() = default;

  // The real system.
  static Env& posix();

  virtual int open(const std::string& path, int flags, mode_t mode) = 0;
  virtual int openat(int folder, const std::string& name, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t write(int fd, const void* data, std::size_t size) = 0;
  virtual int fstat(int fd, struct stat* st) = 0;
  virtual int fstatat(int folder, const std::string& name, struct stat* st, int flags) = 0;
  virtual int readlink(const std::string& path, std::string* target) = 0;
  virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  // Gives the unnamed file `fd` the name `name` in `folder`.
  virtual int linkat(int fd, int folder, const std::string& name) = 0;
  virtual int renameat(int folder, const std::string& from, const std::string& to) = 0;
  virtual int unlinkat(int folder, const std::string& name) = 0;

  // The effective user, whom the kernel checks access for; cannot fail.
  virtual uid_t uid() = 0;
};

}  // namespace mirvane
