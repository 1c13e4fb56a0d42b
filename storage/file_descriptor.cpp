#include "storage/file_descriptor.h"

#include "storage/io_error.h"

namespace mirvane {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) env_->close(fd_);
    env_ = other.env_;
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) env_->close(fd_);
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::close() {
  if (env_->close(release()) != 0) throwErrno();
}

}  // namespace mirvane
