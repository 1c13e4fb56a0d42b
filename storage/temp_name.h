// The hidden name a save gives its new file between linking it and renaming
// it over the old one; a save that is killed there leaves it behind.
//
//   .mirvane.<host>.<boot>.<pidns>.<pid>.<n>
//
// host   the host name, each byte as two lowercase hex digits, so that no
//        host name can run into the fields after it
// boot   the kernel's boot id, 32 lowercase hex digits
// pidns  the inode number of the process's PID namespace, in decimal
// pid    the process id in that namespace, in decimal
// n      a counter of the process, in decimal
//
// Numbers have no sign and no leading zero. Only a name that this format
// writes back byte for byte is a temporary name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/env.h"

namespace mirvane {

// The process that made a temporary file.
struct TempMaker {
  std::string host;
  std::string bootId;
  std::uint64_t pidNamespace = 0;
  pid_t pid = 0;

  bool operator==(const TempMaker&) const = default;
};

// This process, as the names of its temporary files give it.
TempMaker thisProcess(Env& env);

std::string tempName(const TempMaker& maker, unsigned counter);

std::optional<TempMaker> parseTempName(std::string_view name);

}  // namespace mirvane
