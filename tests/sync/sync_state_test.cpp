#include "sync/sync_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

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

TEST(SyncState, AnythingBrokenIsNoState) {
  std::string good = encodeState(sample());
  const std::string broken[] = {
      "",
      good.substr(0, good.size() - 1),                       // cut in the last line
      good.substr(0, good.find("card\t")),                    // a contact short of a line
      "mirvane-sync state\t2\n" + good.substr(good.find('\n') + 1),  // a later version
      good.replace(good.find("\\t"), 2, "\\x"),               // an unknown escape
  };
  for (const std::string& text : broken) EXPECT_FALSE(decodeState(text)) << text;
}

TEST(SyncState, IsSavedForItsOwnerOnly) {
  char folder[] = "/tmp/sync-state-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string path = statePath(std::string(folder) + "/Mirvane.bin");
  saveState(sample(), path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  bool unreadable = true;
  EXPECT_EQ(loadState(path, &unreadable), sample());
  EXPECT_FALSE(unreadable);
  std::ofstream(path) << "garbage";
  EXPECT_FALSE(loadState(path, &unreadable));
  EXPECT_TRUE(unreadable);
  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace mirvane::sync::test
