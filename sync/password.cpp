#include "sync/password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <string>

#include "carddav/server_error.h"

namespace mirvane::sync {

using carddav::ServerError;

QString passwordFromCommand(const QString& command) {
  QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) throw ServerError("the password command is empty");
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setInputChannelMode(QProcess::ForwardedInputChannel);
  process.start(words.takeFirst(), words);
  bool finished = process.waitForStarted() && process.waitForFinished(-1);
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw ServerError("the password command failed: " + command.toStdString());
  QString line = QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0);
  if (line.endsWith('\r')) line.chop(1);
  if (line.isEmpty()) throw ServerError("the password command printed no password");
  return line;
}

QString passwordFromTerminal(const QString& prompt) {
  int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0)
    throw ServerError("no terminal to ask the password on: give --password-command CMD");
  termios old{};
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
