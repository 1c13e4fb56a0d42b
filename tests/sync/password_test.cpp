/*
 * Tests passwordFromCommand, which runs a command through the shell within a time limit and gives
 * the first line of its output, or otherwise throws ServerError with a reason. The tests check
 * shell syntax, UTF-8, CRLF line ends, and failure messages that never repeat the output. They
 * also check that a command outliving the limit is stopped together with what it started.
 */
#include "sync/password.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "carddav/server_error.h"

namespace mirvane::sync::test {
namespace {

using namespace std::chrono_literals;

// Far above what the quick commands need, so only the hanging command meets its limit.
constexpr auto kAmple = 20s;

// What the shell is given is what a user types at its prompt.
TEST(PasswordCommand, RunsThroughTheShellAndGivesItsFirstLine) {
  const struct {
    const char* command;
    const char* password;
  } cases[] = {
      {R"(printf '%s\n' 'Secret 1')", "Secret 1"},
      {R"(sh -c 'echo "пароль Ёж"')", "пароль Ёж"},
      {"echo first; echo second", "first"},
      {R"(printf 'crlf\r\nnext\r\n')", "crlf"},
      {"echo piped | tr a-z A-Z", "PIPED"},
  };
  // The CRLF row shows the carriage return goes with the line end, and the `;` and pipe rows need
  // a real shell.
  for (const auto& c : cases)
    EXPECT_EQ(passwordFromCommand(c.command, kAmple).toStdString(), c.password) << c.command;
}

TEST(PasswordCommand, SaysWhyItGaveNoPassword) {
  const struct {
    const char* command;
    const char* words;
  } cases[] = {
      {"echo Secret; exit 1", "the password command failed: echo Secret; exit 1"},
      {"kill -9 $$", "the password command failed"},
      {"no-such-program-here", "the password command failed"},
      {"true", "printed no password"},
      {"echo", "printed no password"},
  };
  // A non-zero exit names the command, while a kill by signal and a missing program both read as
  // failed. Empty or blank output gives "printed no password", and no message may contain the
  // printed "Secret".
  for (const auto& c : cases) {
    try {
      passwordFromCommand(c.command, kAmple);
      ADD_FAILURE() << c.command;
    } catch (const carddav::ServerError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("Secret\n"), std::string::npos);
    }
  }
}

// Reads the state field of /proc/<pid>/stat: an unreadable file means the process is gone, and Z
// means it has exited but is not yet reaped.
bool gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return !(stat >> pidText >> name >> state) || state == "Z";
}

// A keyring that waits to be unlocked: the command ignores SIGTERM, and
// what it started is stopped with it.
TEST(PasswordCommand, ThatDoesNotAnswerIsStoppedWithWhatItStarted) {
  char folder[] = "/tmp/password-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string pidFile = std::string(folder) + "/pid";
  // The shell ignores SIGTERM and waits on a background sleep whose pid it writes to the file.
  std::string command = "trap '' TERM; sleep 60 & echo $! > " + pidFile + "; wait";
  auto start = std::chrono::steady_clock::now();
  try {
    passwordFromCommand(QString::fromStdString(command), 300ms);
    ADD_FAILURE() << "it answered";
  } catch (const carddav::ServerError& e) {
    EXPECT_NE(std::string(e.what()).find("did not answer"), std::string::npos) << e.what();
  }
  // Far under the sleep's 60 s, so the call gave up at its 300 ms limit rather than waiting for
  // the command.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  pid_t sleeper = 0;
  std::ifstream(pidFile) >> sleeper;
  ASSERT_GT(sleeper, 0);
  // The background sleep must be gone as well, not only the shell.
  EXPECT_TRUE(gone(sleeper));
  std::remove(pidFile.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace mirvane::sync::test
