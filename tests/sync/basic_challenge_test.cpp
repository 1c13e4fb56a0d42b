#include "carddav/basic_challenge.h"

#include <gtest/gtest.h>

namespace mirvane::carddav {
namespace {

// WWW-Authenticate as servers send it, and as Qt joins several of them.
TEST(BasicChallenge, GivesTheRealmOfABasicChallengeOnly) {
  const struct {
    const char* header;
    std::optional<std::string> realm;
  } cases[] = {
      {"Basic realm=\"Radicale - Password Required\"", "Radicale - Password Required"},
      {"basic   REALM=\"DAViCal CalDAV Server\"", "DAViCal CalDAV Server"},
      {"Basic charset=\"UTF-8\", realm=\"a \\\"b\\\", c\"", "a \"b\", c"},
      {"Basic realm=token, Digest realm=\"other\"", "token"},
      {"Basic, Digest realm=\"other\"", ""},
      {"Basic", ""},
      {"Digest realm=\"x\", Basic realm=\"y\"", std::nullopt},
      {"Basically realm=\"x\"", std::nullopt},
      {"Bearer", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(basicRealm(c.header), c.realm) << c.header;
}

}  // namespace
}  // namespace mirvane::carddav
