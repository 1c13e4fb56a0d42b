#include "sync/shell_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace mirvane::sync {
namespace {

using Clock = std::chrono::steady_clock;

// What is kept of the output: a password is one line, and a command that
// prints without end must not fill the memory.
constexpr std::size_t kKept = 64 * 1024;
constexpr std::chrono::milliseconds kExitPoll{10};

// Moving the terminal's foreground from a background group raises SIGTTOU
// unless it is blocked. Safe between fork and exec.
void setForeground(int tty, pid_t group) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(tty, group);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// The terminal the run holds in the foreground, lent to the command while
// it runs (a command asking there from a group of its own would otherwise
// be stopped), then taken back with its modes as they were, whatever the
// command left them.
class TerminalLoan {
 public:
  TerminalLoan() : tty_(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (tty_ >= 0 && (tcgetpgrp(tty_) != getpgrp() || tcgetattr(tty_, &modes_) != 0)) {
      close(tty_);
      tty_ = -1;
    }
  }
  ~TerminalLoan() {
    if (tty_ < 0) return;
    setForeground(tty_, getpgrp());
    tcsetattr(tty_, TCSADRAIN, &modes_);
    close(tty_);
  }
  TerminalLoan(const TerminalLoan&) = delete;
  TerminalLoan& operator=(const TerminalLoan&) = delete;

  // Done by the child and by the parent, as the two race.
  void lendTo(pid_t group) const {
    if (tty_ >= 0) setForeground(tty_, group);
  }

 private:
  int tty_;
  termios modes_{};
};

[[noreturn]] void becomeCommand(char* const argv[], int out, const TerminalLoan& terminal) {
  setpgid(0, 0);
  terminal.lendTo(getpid());
  if (dup2(out, STDOUT_FILENO) >= 0) execv("/bin/sh", argv);
  _exit(127);
}

// Reads until the command closes its output. False at the deadline.
bool readToEnd(int fd, Clock::time_point deadline, std::string& kept) {
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    kept.append(buffer, std::min(static_cast<std::size_t>(n), kKept - kept.size()));
  }
}

// Whether the command exited with 0; nothing at the deadline.
std::optional<bool> waitForExit(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kExitPoll);
  }
}

std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

}  // namespace

std::optional<ShellOutput> runShellCommand(const std::string& command,
                                           std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  std::string shell = "sh", option = "-c", line = command;
  char* const argv[] = {shell.data(), option.data(), line.data(), nullptr};
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return ShellOutput{};
  TerminalLoan terminal;
  pid_t pid = fork();
  if (pid == 0) becomeCommand(argv, out[1], terminal);
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return ShellOutput{};
  }
  setpgid(pid, pid);
  terminal.lendTo(pid);
  std::string kept;
  bool ended = readToEnd(out[0], deadline, kept);
  close(out[0]);
  std::optional<bool> succeeded = ended ? waitForExit(pid, deadline) : std::nullopt;
  if (!succeeded) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return ShellOutput{*succeeded, firstLine(kept)};
}

}  // namespace mirvane::sync
