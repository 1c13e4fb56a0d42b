// Where the password comes from: a command's first line of output, or the
// terminal without echo. It stays in memory only.
#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace mirvane::sync {

// How long the password command may take: a keyring that waits to be
// unlocked must not hold the run for ever.
constexpr std::chrono::minutes kPasswordCommandLimit{2};

// The command runs through /bin/sh -c, as the user would type it, and is
// stopped past `limit`. Throws ServerError when it fails, prints nothing
// or does not answer in time.
QString passwordFromCommand(const QString& command, std::chrono::milliseconds limit);

// Nothing when the process has no terminal.
std::optional<QString> passwordFromTerminal(const QString& prompt);

}  // namespace mirvane::sync
