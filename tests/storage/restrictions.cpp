#include "tests/storage/restrictions.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace mirvane {
namespace {

constexpr std::uint32_t kDacBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
};

Capabilities currentCapabilities() {
  Capabilities caps;
  if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
    throw std::runtime_error("capget failed");
  return caps;
}

bool setEffective(std::uint32_t low) {
  Capabilities caps = currentCapabilities();
  caps.data[0].effective = low;
  return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

}  // namespace

PermissionsEnforced::PermissionsEnforced() {
  savedEffective_ = currentCapabilities().data[0].effective;
  if ((savedEffective_ & kDacBits) && !setEffective(savedEffective_ & ~kDacBits))
    throw std::runtime_error("capset failed");
}

PermissionsEnforced::~PermissionsEnforced() {
  if (savedEffective_ & kDacBits) setEffective(savedEffective_);
}

ResourceLimit::ResourceLimit(Resource resource, rlim_t soft) : resource_(resource) {
  rlimit limit;
  ::getrlimit(resource_, &limit);
  savedSoft_ = limit.rlim_cur;
  limit.rlim_cur = soft;
  if (::setrlimit(resource_, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

ResourceLimit::~ResourceLimit() {
  rlimit limit;
  ::getrlimit(resource_, &limit);
  limit.rlim_cur = savedSoft_;
  ::setrlimit(resource_, &limit);
}

SignalIgnored::SignalIgnored(int signal)
    : signal_(signal), savedHandler_(std::signal(signal, SIG_IGN)) {}

SignalIgnored::~SignalIgnored() { std::signal(signal_, savedHandler_); }

Umask::Umask(mode_t mask) : saved_(::umask(mask)) {}

Umask::~Umask() { ::umask(saved_); }

}  // namespace mirvane
