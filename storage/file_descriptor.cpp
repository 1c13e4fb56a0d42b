#include "storage/file_descriptor.h"

#include <unistd.h>

#include "storage/io_error.h"

namespace mirvane {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::close(const std::string& path) {
  if (::close(release()) != 0) throwErrno(path);
}

}  // namespace mirvane
