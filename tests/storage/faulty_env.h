// The real system with one call made to fail: the Nth call, counted from 1,
// fails with a chosen errno and does nothing else, except close, which
// still releases the descriptor as a failing POSIX close does. Every call
// is recorded by name, so a clean run lists the steps a command takes.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "storage/env.h"

namespace mirvane {

class FaultyEnv : public Env {
 public:
  FaultyEnv() = default;
  FaultyEnv(int failAt, int err) : failAt_(failAt), err_(err) {}

  // Answers every O_TMPFILE open with EOPNOTSUPP, uncounted, as a file
  // system without unnamed files does.
  void withoutUnnamedFiles() { unnamedFiles_ = false; }

  const std::vector<std::string>& calls() const { return calls_; }
  bool failed() const { return failAt_ > 0 && static_cast<int>(calls_.size()) >= failAt_; }

  int open(const std::string& path, int flags, mode_t mode) override;
  int openat(int folder, const std::string& name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  int fstat(int fd, struct stat* st) override;
  int fstatat(int folder, const std::string& name, struct stat* st, int flags) override;
  int readlink(const std::string& path, std::string* target) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int fchmod(int fd, mode_t mode) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int linkat(int fd, int folder, const std::string& name) override;
  int renameat(int folder, const std::string& from, const std::string& to) override;
  int unlinkat(int folder, const std::string& name) override;

  uid_t uid() override { return real_.uid(); }

 private:
  // Records the call; true when it is the one to fail, with errno set.
  bool fails(const char* call);

  Env& real_ = Env::posix();
  int failAt_ = 0;
  int err_ = EIO;
  bool unnamedFiles_ = true;
  std::vector<std::string> calls_;
};

}  // namespace mirvane
