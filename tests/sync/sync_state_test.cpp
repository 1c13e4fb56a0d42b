#include "sync/sync_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "storage/whole_file.h"
#include "tests/storage/faulty_env.h"
#include "tests/sync/sync_fixture.h"

namespace mirvane::sync::test {
namespace {

SyncState sample() {
  SyncState s{"https://dav.example/", "https://dav.example/u/book/", "u", "pass show\tdav",
              "", "tok\\1", {}};
  ServerCard card = serverCard("anna", contact("Анна", "1\n2"));
  s.entries.push_back(synced(card));
  s.entries.back().inBook = false;
  return s;
}

TEST(SyncState, ComesBackAsItWasWritten) {
  SyncState s = sample();
  EXPECT_EQ(decodeState(encodeState(s)), s);
}

TEST(SyncState, AnythingBrokenOrCutIsNoState) {
  std::string good = encodeState(sample());
  const std::string broken[] = {
      "",
      good.substr(0, good.size() - 1),                       // cut in the last line
      good.substr(0, good.find("end\t")),                    // cut at a contact's end
      good.substr(0, good.find("contact\t")),                // cut after the settings
      good.substr(0, good.find("server\t")),                 // a contact short of a line
      good.replace(good.find("end\t1"), 5, "end\t2"),         // a count that is not the contacts'
      good + "contact\t/x\t\t\t1\n",                          // a line after the end
      "mirvane-sync state\t3\n" + good.substr(good.find('\n') + 1),  // a later version
      good.replace(good.find("\\t"), 2, "\\x"),               // an unknown escape
  };
  for (const std::string& text : broken) EXPECT_FALSE(decodeState(text)) << text;
}

// The state before it had an end line kept each card whole; its contacts
// are taken, without the cards.
TEST(SyncState, TheVersionThatKeptCardsIsRead) {
  SyncState s = sample();
  std::string old = encodeState(s);
  old.replace(old.find("state\t2"), 7, "state\t1");
  old.replace(old.find("end\t"), std::string::npos, "card\tBEGIN:VCARD\\r\\nEND:VCARD\n");
  EXPECT_EQ(decodeState(old), s);
}

TEST(SyncState, IsSavedForItsOwnerOnly) {
  char folder[] = "/tmp/sync-state-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string path = statePath(std::string(folder) + "/Mirvane.bin");
  saveState(sample(), path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  StateFile file = loadState(path);
  EXPECT_EQ(file.state, sample());
  EXPECT_FALSE(file.broken);
  std::remove(path.c_str());
  rmdir(folder);
}

// A cut file keeps the settings it still has, so a timer's run needs no
// URL, but neither its token nor its contacts: the cards it no longer
// lists would otherwise hide behind the token.
TEST(SyncState, ACutFileKeepsOnlyItsSettings) {
  char folder[] = "/tmp/sync-state-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string path = statePath(std::string(folder) + "/Mirvane.bin");
  std::string text = encodeState(sample());
  std::ofstream(path) << text.substr(0, text.find("end\t"));
  StateFile file = loadState(path);
  EXPECT_TRUE(file.broken);
  ASSERT_TRUE(file.state);
  EXPECT_EQ(file.state->url, sample().url);
  EXPECT_EQ(file.state->token, "");
  EXPECT_TRUE(file.state->entries.empty());
  std::ofstream(path) << "garbage";
  file = loadState(path);
  EXPECT_TRUE(file.broken);
  EXPECT_FALSE(file.state);
  std::remove(path.c_str());
  EXPECT_FALSE(loadState(path).broken);
  rmdir(folder);
}

// A newer program's state is not taken for a broken one, which a run would
// replace.
TEST(SyncState, ANewerVersionIsNamedNotRead) {
  char folder[] = "/tmp/sync-state-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string path = statePath(std::string(folder) + "/Mirvane.bin");
  std::string rest = encodeState(sample()).substr(std::string("mirvane-sync state\t2").size());
  const struct {
    std::string head;
    std::size_t newer;
    bool broken;
  } cases[] = {
      {"mirvane-sync state\t3", 3, false},
      {"mirvane-sync state\t12\tmore", 12, false},
      {"mirvane-sync state\t2", 0, false},
      {"mirvane-sync state\t3x", 0, true},
      {"mirvane-sync stateful\t3", 0, true},
  };
  for (const auto& c : cases) {
    std::ofstream(path) << c.head + rest;
    StateFile file = loadState(path);
    EXPECT_EQ(file.newerVersion, c.newer) << c.head;
    EXPECT_EQ(file.broken, c.broken) << c.head;
    EXPECT_EQ(file.state.has_value(), c.head.ends_with("\t2")) << c.head;
  }
  std::remove(path.c_str());
  rmdir(folder);
}

// Whatever call of the read fails, the run gets no part of a state; and a
// file past the size any state could have is not read at all.
TEST(SyncState, AFailedOrOversizedReadGivesNothing) {
  char folder[] = "/tmp/sync-state-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string path = statePath(std::string(folder) + "/Mirvane.bin");
  saveState(sample(), path);
  FaultyEnv clean;
  ASSERT_TRUE(loadState(path, clean).state);
  for (int n = 1; n <= static_cast<int>(clean.calls().size()); ++n) {
    FaultyEnv env(n, EIO);
    StateFile file = loadState(path, env);
    EXPECT_TRUE(file.broken) << clean.calls()[n - 1];
    EXPECT_FALSE(file.state) << clean.calls()[n - 1];
  }
  ASSERT_EQ(truncate(path.c_str(), kWholeFileLimit + 1), 0);
  FaultyEnv env;
  EXPECT_TRUE(loadState(path, env).broken);
  EXPECT_EQ(std::count(env.calls().begin(), env.calls().end(), "read"), 0);
  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace mirvane::sync::test
