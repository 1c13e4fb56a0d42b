// Owns a POSIX file descriptor; close() reports its failure, the
// destructor is the fallback for paths that already failed.
#pragma once

#include <string>

namespace mirvane {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

  // Closes now; throws the IoError for `path` when close fails.
  void close(const std::string& path);

 private:
  int fd_;
};

}  // namespace mirvane
