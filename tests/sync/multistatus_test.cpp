#include "carddav/multistatus.h"

#include <gtest/gtest.h>

#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

// A sync report as Radicale sends it: a changed card with its ETag, a
// deleted one as a response of its own with 404, and the new token.
const char* const kSyncReply = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:">
  <response><href>/anna/book/a.vcf</href>
    <propstat><prop><getetag>"e1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat>
  </response>
  <response><href>/anna/book/b.vcf</href><status>HTTP/1.1 404 Not Found</status></response>
  <sync-token>http://radicale.org/ns/sync/42</sync-token>
</multistatus>)";

TEST(Multistatus, ReadsASyncReport) {
  Multistatus m = readMultistatus(kSyncReply);
  ASSERT_EQ(m.responses.size(), 2u);
  EXPECT_EQ(m.responses[0].href, "/anna/book/a.vcf");
  EXPECT_EQ(m.responses[0].etag, "\"e1\"");
  EXPECT_EQ(m.responses[1].status, 404);
  EXPECT_EQ(m.syncToken, "http://radicale.org/ns/sync/42");
}

TEST(Multistatus, TakesPropertiesOnlyFromA2xxPropstat) {
  Multistatus m = readMultistatus(R"(<D:multistatus xmlns:D="DAV:"
      xmlns:C="urn:ietf:params:xml:ns:carddav"><D:response><D:href>/u/</D:href>
    <D:propstat><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>
      <D:current-user-principal><D:href>/principals/u/</D:href></D:current-user-principal>
    </D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
    <D:propstat><D:prop><C:addressbook-home-set><D:href>/wrong/</D:href></C:addressbook-home-set>
    </D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>
  </D:response></D:multistatus>)");
  ASSERT_EQ(m.responses.size(), 1u);
  const DavResponse& r = m.responses[0];
  EXPECT_TRUE(r.collection && r.addressBook);
  EXPECT_EQ(r.principal, "/principals/u/");
  EXPECT_EQ(r.home, "");
}

TEST(Multistatus, KeepsACardsTextExactly) {
  Multistatus m = readMultistatus(
      "<multistatus xmlns='DAV:' xmlns:C='urn:ietf:params:xml:ns:carddav'><response>"
      "<href>/a.vcf</href><propstat><prop><C:address-data>BEGIN:VCARD&#13;\nFN:A &amp; B&#13;\n"
      " folded&#13;\nEND:VCARD&#13;\n</C:address-data></prop><status>HTTP/1.1 200 OK</status>"
      "</propstat></response></multistatus>");
  EXPECT_EQ(m.responses[0].addressData, "BEGIN:VCARD\r\nFN:A & B\r\n folded\r\nEND:VCARD\r\n");
}

TEST(Multistatus, RefusesWhatIsNotOne) {
  for (const char* text : {"", "<html/>", "<multistatus xmlns='DAV:'><response>",
                           "<multistatus xmlns='DAV:'><response></response></multistatus>"})
    EXPECT_THROW(readMultistatus(text), ServerError) << text;
}

TEST(Multistatus, ReadsNoFileAnEntityNames) {
  Multistatus m = readMultistatus(
      "<!DOCTYPE m [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
      "<multistatus xmlns='DAV:'><sync-token>&x;</sync-token></multistatus>");
  EXPECT_EQ(m.syncToken.find("root"), std::string::npos);
}

}  // namespace
}  // namespace mirvane::carddav
