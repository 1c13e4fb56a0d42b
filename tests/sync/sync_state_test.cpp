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
              "", "tok\\1", {{"https://dav.example:443", "Mail \"and\" DAV"},
                              {"https://p07.dav.example:443", ""}}};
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
  const std::string good = encodeState(sample());
  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string broken[] = {
      "",
      good.substr(0, good.size() - 1),                       // cut in the last line
      good.substr(0, good.find("end\t")),                    // cut at a contact's end
      good.substr(0, good.find("contact\t")),                // cut after the settings
      good.substr(0, good.find("server\t")),                 // a contact short of a line
      with("end\t1", "end\t2"),                              // a count that is not the contacts'
      good + "contact\t/x\t\t\t1\n",                          // a line after the end
      with("state\t3", "state\t4"),                          // a later version
      with(":443\t\n", ":443\n"),                             // a challenge without its realm
      with("state\t3", "state\t2"),                          // challenges in a version without
      with("\\t", "\\x"),                                    // an unknown escape
  };
  for (const std::string& text : broken) EXPECT_FALSE(decodeState(text)) << text;
}

// Versions before challenges are read, with none: version 2, and version
// 1, which had no end line and kept each card whole; its contacts are
// taken, without the cards.
TEST(SyncState, EarlierVersionsAreRead) {
  SyncState s = sample();
  s.challenges.clear();
  std::string two = encodeState(s);
  two.replace(two.find("state\t3"), 7, "state\t2");
  std::string one = two;
  one.replace(one.find("state\t2"), 7, "state\t1");
  one.replace(one.find("end\t"), std::string::npos, "card\tBEGIN:VCARD\\r\\nEND:VCARD\n");
  for (const std::string& old : {two, one}) EXPECT_EQ(decodeState(old), s) << old;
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
  std::string rest = encodeState(sample()).substr(std::string("mirvane-sync state\t3").size());
  const struct {
    std::string head;
    std::size_t newer;
    bool broken;
  } cases[] = {
      {"mirvane-sync state\t4", 4, false},
      {"mirvane-sync state\t12\tmore", 12, false},
      {"mirvane-sync state\t3", 0, false},
      {"mirvane-sync state\t4x", 0, true},
      {"mirvane-sync stateful\t4", 0, true},
  };
  for (const auto& c : cases) {
    std::ofstream(path) << c.head + rest;
    StateFile file = loadState(path);
    EXPECT_EQ(file.newerVersion, c.newer) << c.head;
    EXPECT_EQ(file.broken, c.broken) << c.head;
    EXPECT_EQ(file.state.has_value(), c.head.ends_with("\t3")) << c.head;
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
