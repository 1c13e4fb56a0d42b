// Owns a file descriptor of an Env; close() reports its failure, the
// destructor is the fallback for paths that already failed.
#pragma once

#include <string_view>

#include "storage/env.h"

namespace mirvane {

class FileDescriptor {
 public:
  FileDescriptor(Env& env, int fd) : env_(&env), fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : env_(other.env_), fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

  // Closes now; throws the IoError when close fails. The descriptor is
  // gone either way, as POSIX close leaves it.
  void close();

 private:
  Env* env_;
  int fd_;
};

// Writes all bytes, however the system splits the write. Throws IoError.
void writeAll(Env& env, int fd, std::string_view bytes);

}  // namespace mirvane
