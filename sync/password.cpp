/*
 * Gets the password either from the first line a shell command prints, turning a timeout, a
 * failure or an empty line into ServerError, or by reading one line from the terminal with echo
 * turned off.
 */
#include "sync/password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "carddav/server_error.h"
#include "sync/shell_command.h"

namespace mirvane::sync {

using carddav::ServerError;

QString passwordFromCommand(const QString& command, std::chrono::milliseconds limit) {
  std::optional<ShellOutput> output = runShellCommand(command.toStdString(), limit);
  // No output means the command passed `limit` and was stopped; the message rounds the limit up to
  // whole seconds, so 1500 ms reads as 2.
  if (!output)
    throw ServerError("the password command did not answer within " +
                      std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) +
                      " seconds and was stopped: " + command.toStdString());
  if (!output->succeeded) throw ServerError("the password command failed: " + command.toStdString());
  if (output->firstLine.empty()) throw ServerError("the password command printed no password");
  return QString::fromStdString(output->firstLine);
}

std::optional<QString> passwordFromTerminal(const QString& prompt) {
  // Opening /dev/tty reaches the terminal even when stdin and stdout are redirected; a process
  // with no terminal fails here and gets nothing.
  int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios old{};
  // Echo is turned off only where the settings could be read, and `quiet` restores them
  // afterwards.
  bool quiet = tcgetattr(tty, &old) == 0;
  if (quiet) {
    termios silent = old;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(tty, TCSAFLUSH, &silent);
  }
  QByteArray text = prompt.toUtf8();
  (void)!write(tty, text.data(), static_cast<std::size_t>(text.size()));
  std::string line;
  char c;
  while (read(tty, &c, 1) == 1 && c != '\n') line.push_back(c);
  if (quiet) tcsetattr(tty, TCSAFLUSH, &old);
  (void)!write(tty, "\n", 1);
  close(tty);
  return QString::fromStdString(line);
}

}  // namespace mirvane::sync
