#include "tests/storage/faulty_env.h"

#include <fcntl.h>

namespace mirvane {

bool FaultyEnv::fails(const char* call) {
  calls_.push_back(call);
  if (static_cast<int>(calls_.size()) != failAt_) return false;
  errno = err_;
  return true;
}

int FaultyEnv::open(const std::string& path, int flags, mode_t mode) {
  return fails("open") ? -1 : real_.open(path, flags, mode);
}

int FaultyEnv::openat(int folder, const std::string& name, int flags, mode_t mode) {
  if (!unnamedFiles_ && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return fails("openat") ? -1 : real_.openat(folder, name, flags, mode);
}

ssize_t FaultyEnv::read(int fd, void* buffer, std::size_t size) {
  return fails("read") ? -1 : real_.read(fd, buffer, size);
}

ssize_t FaultyEnv::write(int fd, const void* data, std::size_t size) {
  return fails("write") ? -1 : real_.write(fd, data, size);
}

int FaultyEnv::fstat(int fd, struct stat* st) {
  return fails("fstat") ? -1 : real_.fstat(fd, st);
}

int FaultyEnv::fstatat(int folder, const std::string& name, struct stat* st, int flags) {
  return fails("fstatat") ? -1 : real_.fstatat(folder, name, st, flags);
}

int FaultyEnv::readlink(const std::string& path, std::string* target) {
  return fails("readlink") ? -1 : real_.readlink(path, target);
}

int FaultyEnv::fchown(int fd, uid_t owner, gid_t group) {
  return fails("fchown") ? -1 : real_.fchown(fd, owner, group);
}

int FaultyEnv::fchmod(int fd, mode_t mode) {
  return fails("fchmod") ? -1 : real_.fchmod(fd, mode);
}

int FaultyEnv::fsync(int fd) { return fails("fsync") ? -1 : real_.fsync(fd); }

int FaultyEnv::close(int fd) {
  if (!fails("close")) return real_.close(fd);
  real_.close(fd);
  errno = err_;
  return -1;
}

int FaultyEnv::linkat(int fd, int folder, const std::string& name) {
  return fails("linkat") ? -1 : real_.linkat(fd, folder, name);
}

int FaultyEnv::renameat(int folder, const std::string& from, const std::string& to) {
  return fails("renameat") ? -1 : real_.renameat(folder, from, to);
}

int FaultyEnv::unlinkat(int folder, const std::string& name) {
  return fails("unlinkat") ? -1 : real_.unlinkat(folder, name);
}

}  // namespace mirvane
