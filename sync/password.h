// Where the password comes from: a command's first line of output, or the
// terminal without echo. It stays in memory only.
#pragma once

#include <QString>

namespace mirvane::sync {

// The command is split into words as a shell would quote them, but no
// shell runs it. Throws ServerError when it fails or prints nothing.
QString passwordFromCommand(const QString& command);

// Throws ServerError when the process has no terminal.
QString passwordFromTerminal(const QString& prompt);

}  // namespace mirvane::sync
