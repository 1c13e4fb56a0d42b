#include "storage/safe_file.h"

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "storage/file_descriptor.h"
#include "storage/folder.h"
#include "storage/io_error.h"
#include "storage/temp_name.h"

namespace mirvane {
namespace {

// The limit the kernel itself puts on a chain of links.
constexpr int kMaxLinks = 40;

// Random names meet an existing one by chance only; this many in a row is
// no chance.
constexpr int kNameAttempts = 100;

// The kernel's fs.protected_symlinks rule, which it applies only to the
// links it follows itself: a link in a sticky, world-writable folder such as
// /tmp is followed only when it is this user's or the folder owner's, as
// anyone else may have planted it there.
void requireFollowable(Env& env, const std::string& link, const struct stat& st) {
  if (st.st_uid == env.uid()) return;
  struct stat folder;
  if (env.fstatat(AT_FDCWD, folderOf(link), &folder, 0) != 0) throwErrno();
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & kShared) == kShared && st.st_uid != folder.st_uid)
    throw ioErrorFromErrno(EACCES);
}

// Follows `path` through symbolic links to the name that holds the file,
// or would hold it, at the end of a dangling link.
std::string finalTarget(Env& env, std::string path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (env.fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return path;
      throwErrno();
    }
    if (!S_ISLNK(st.st_mode)) return path;
    requireFollowable(env, path, st);
    std::string target;
    if (env.readlink(path, &target) != 0) throwErrno();
    path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
  }
  throw ioErrorFromErrno(ELOOP);
}

FileDescriptor openFolder(Env& env, const std::string& path) {
  FileDescriptor folder(env, env.open(folderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!folder.valid()) {
    if (errno == ENOENT) throw IoError(IoKind::InvalidFilename, errno);
    throwErrno();
  }
  return folder;
}

// Only a plain file with one name is replaced by a rename.
void requireReplaceable(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) throw IoError(IoKind::AccessDenied);
}

// The file being replaced, or nothing for a new file. Opening it for
// writing, without truncating, is how a read-only file refuses; the check
// before keeps a device or a pipe from ever being opened.
std::optional<struct stat> replacedFile(Env& env, int folder, const std::string& name) {
  struct stat st;
  if (env.fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throwErrno();
  }
  requireReplaceable(st);
  FileDescriptor fd(env, env.openat(folder, name,
                                    O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!fd.valid()) throwErrno();
  if (env.fstat(fd.get(), &st) != 0) throwErrno();
  requireReplaceable(st);
  fd.close();
  return st;
}

// Another user's owner, or a group this user is not in, may not be given;
// the file is then this user's, as a plain create would make it.
void keepOwner(Env& env, int fd, const struct stat& old) {
  if (env.fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (errno != EPERM) throwErrno();
  if (env.fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
  if (errno != EPERM) throwErrno();
}

// Tries fresh temporary names for `target` with `create` while they exist
// already; returns what the last try returned, -1 with errno on failure.
int withFreshName(const std::string& target, std::string* name,
                  const std::function<int(const std::string&)>& create) {
  for (int attempt = 1;; ++attempt) {
    *name = tempName(target);
    int result = create(*name);
    if (result >= 0 || errno != EEXIST || attempt == kNameAttempts) return result;
  }
}

// A file being written that nobody can see yet. With O_TMPFILE it has no
// name until it is complete; where the file system lacks that, it gets its
// hidden temporary name at once. Until it is renamed into place, failure
// removes it; a crash may leave the name behind.
class PendingFile {
 public:
  PendingFile(Env& env, int folder, const std::string& target)
      : env_(env),
        folder_(folder),
        target_(target),
        fd_(env, env.openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)) {
    if (!fd_.valid()) {
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throwErrno();
      createNamed();
    }
  }
  ~PendingFile() {
    if (!name_.empty()) env_.unlinkat(folder_, name_);
  }

  int fd() const { return fd_.get(); }

  // Gives the finished unnamed file its temporary name; false where the
  // system cannot (no /proc).
  bool link() {
    if (!name_.empty()) return true;
    std::string name;
    auto link = [&](const std::string& fresh) { return env_.linkat(fd_.get(), folder_, fresh); };
    if (withFreshName(target_, &name, link) != 0) {
      if (errno == ENOENT) return false;
      throwErrno();
    }
    name_ = name;
    return true;
  }

  // Drops the unnamed file, which nothing can lose, for an empty named one.
  void restartNamed() {
    env_.close(fd_.release());
    createNamed();
  }

  // Closes and renames the named file over `target`: a close that fails
  // still leaves the old file in place.
  void publish() {
    fd_.close();
    if (env_.renameat(folder_, name_, target_) != 0) throwErrno();
    name_.clear();
  }

 private:
  void createNamed() {
    std::string name;
    auto create = [&](const std::string& fresh) {
      return env_.openat(folder_, fresh, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    fd_ = FileDescriptor(env_, withFreshName(target_, &name, create));
    if (!fd_.valid()) throwErrno();
    name_ = name;
  }

  Env& env_;
  int folder_;
  const std::string target_;
  FileDescriptor fd_;
  std::string name_;
};

// Writes the whole new file, with the old one's owner, group and mode.
void fill(Env& env, int fd, std::string_view content, const std::optional<struct stat>& old) {
  writeAll(env, fd, content);
  if (old) {
    keepOwner(env, fd, *old);
    if (env.fchmod(fd, old->st_mode & 07777) != 0) throwErrno();
  }
  if (env.fsync(fd) != 0) throwErrno();
}

}  // namespace

FileStamp replaceFile(const std::string& path, std::string_view content, Env& env) {
  const std::string target = finalTarget(env, path);
  const std::string name = nameIn(target);
  // Every later step works relative to this descriptor, so the folder
  // cannot be swapped under the save.
  FileDescriptor folder = openFolder(env, target);
  std::optional<struct stat> old = replacedFile(env, folder.get(), name);

  PendingFile file(env, folder.get(), name);
  fill(env, file.fd(), content, old);
  if (!file.link()) {
    // Without /proc the unnamed file cannot be named, so it is written
    // again under a name.
    file.restartNamed();
    fill(env, file.fd(), content, old);
  }
  file.publish();
  struct stat placed;
  if (env.fstatat(folder.get(), name, &placed, AT_SYMLINK_NOFOLLOW) != 0) throwErrno();

  // Some file systems (network and FUSE mounts) cannot flush a folder at
  // all; there the rename is as lasting as they make it.
  if (env.fsync(folder.get()) != 0 && errno != EINVAL) throwErrno();
  folder.close();
  return stampOf(placed);
}

}  // namespace mirvane
