// Real faults for a test's scope: each guard undoes its change when it
// goes out of scope.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <cstdint>

namespace mirvane {

// Drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the effective set, so
// that root meets file permissions like any user. Nothing to do otherwise.
class PermissionsEnforced {
 public:
  PermissionsEnforced();
  ~PermissionsEnforced();
  PermissionsEnforced(const PermissionsEnforced&) = delete;
  PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

 private:
  std::uint32_t savedEffective_ = 0;
};

// Lowers a soft resource limit of this process. With RLIMIT_FSIZE and
// SIGXFSZ ignored, a write past the limit stores what fits and the next
// one fails with EFBIG, as on a full disk.
class ResourceLimit {
 public:
  using Resource = decltype(RLIMIT_FSIZE);

  ResourceLimit(Resource resource, rlim_t soft);
  ~ResourceLimit();
  ResourceLimit(const ResourceLimit&) = delete;
  ResourceLimit& operator=(const ResourceLimit&) = delete;

 private:
  Resource resource_;
  rlim_t savedSoft_;
};

class SignalIgnored {
 public:
  explicit SignalIgnored(int signal);
  ~SignalIgnored();
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;

 private:
  int signal_;
  void (*savedHandler_)(int);
};

class Umask {
 public:
  explicit Umask(mode_t mask);
  ~Umask();
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

}  // namespace mirvane
