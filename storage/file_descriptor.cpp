#include "storage/file_descriptor.h"

#include <cerrno>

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

void writeAll(Env& env, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = env.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno();
    if (n == 0) throw IoError(IoKind::DiskFull);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace mirvane
