#include "storage/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "storage/file_descriptor.h"
#include "storage/folder.h"
#include "storage/io_error.h"

namespace mirvane {
namespace {

// The mode of the file being replaced, or nothing for a new file. Opening
// it for writing, without truncating, is how a read-only file refuses.
std::optional<mode_t> replacedMode(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT && ioErrorFromErrno(errno, path).code() == kFileNotFound)
      return std::nullopt;
    throwErrno(path);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throwErrno(path);
  fd.close(path);
  return st.st_mode & 07777;
}

void writeAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(path);
    if (n == 0) throw IoError(kDiskFull);
    content.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Temporary names carry the host, so that on a shared folder a save only
// ever judges the processes of its own machine.
std::string tempPrefix() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return ".mirvane-" + std::string(host) + "-";
}

// Linking the finished file and renaming it over the old one are two
// steps, so a program killed between them leaves its temporary name
// behind. Whoever saves next removes those of processes that are gone.
void removeStaleTemps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = tempPrefix();
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    long pid = std::strtol(entry->d_name + prefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// A file being written that nobody can see yet. With O_TMPFILE it has no
// name until it is complete; where the file system lacks that, it gets a
// hidden name that is removed on failure.
class PendingFile {
 public:
  explicit PendingFile(const std::string& path) : path_(path) {
    fd_ = FileDescriptor(::open(folderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd_.valid()) {
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throwErrno(path);
      tempName_ = createNamed();
    }
  }
  ~PendingFile() {
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
  }

  int fd() const { return fd_.get(); }

  // Gives the finished file its name, replacing `path` in one step.
  void publish() {
    if (tempName_.empty()) tempName_ = linkUnnamed();
    if (::rename(tempName_.c_str(), path_.c_str()) != 0) throwErrno(path_);
    tempName_.clear();
    fd_.close(path_);
    syncFolder();
  }

 private:
  std::string nextTempName() {
    return folderOf(path_) + "/" + tempPrefix() + std::to_string(::getpid()) + "-" +
           std::to_string(counter_++);
  }

  std::string createNamed() {
    for (;;) {
      std::string name = nextTempName();
      fd_ = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd_.valid()) return name;
      if (errno != EEXIST) throwErrno(path_);
    }
  }

  std::string linkUnnamed() {
    std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (;;) {
      std::string name = nextTempName();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return name;
      if (errno != EEXIST) throwErrno(path_);
    }
  }

  // Makes the rename itself survive a power cut.
  void syncFolder() {
    FileDescriptor folder(::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(folder.get()) != 0) throwErrno(path_);
    folder.close(path_);
  }

  std::string path_;
  FileDescriptor fd_;
  std::string tempName_;
  int counter_ = 0;
};

}  // namespace

void replaceFile(const std::string& path, std::string_view content) {
  std::optional<mode_t> mode = replacedMode(path);
  removeStaleTemps(folderOf(path));
  PendingFile file(path);
  writeAll(file.fd(), content, path);
  if (mode && ::fchmod(file.fd(), *mode) != 0) throwErrno(path);
  if (::fsync(file.fd()) != 0) throwErrno(path);
  file.publish();
}

}  // namespace mirvane
