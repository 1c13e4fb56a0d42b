/*
 * Tests readMultistatus, which reads a WebDAV multistatus reply either from a whole string or from
 * a device that gives a few bytes a read. They check that the responses, ETags, statuses and sync
 * token come out, that properties are taken only from a 2xx propstat, and that a card's text is
 * kept exactly once its entities and CDATA are decoded. Malformed or cut replies throw
 * ServerError. The streamed form passes each response to a callback and returns the token, and
 * Trickle lets the tests see how many bytes had arrived when each response was handed on.
 */
#include "carddav/multistatus.h"

#include <gtest/gtest.h>

#include <QIODevice>
#include <algorithm>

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

// The deleted card's response has a bare status and no propstat, and it still counts as one of the
// two responses, with status 404.
TEST(Multistatus, ReadsASyncReport) {
  Multistatus m = readMultistatus(kSyncReply);
  ASSERT_EQ(m.responses.size(), 2u);
  EXPECT_EQ(m.responses[0].href, "/anna/book/a.vcf");
  EXPECT_EQ(m.responses[0].etag, "\"e1\"");
  EXPECT_EQ(m.responses[1].status, 404);
  EXPECT_EQ(m.syncToken, "http://radicale.org/ns/sync/42");
}

// The second propstat carries a 404 status, so its addressbook-home-set is dropped and home stays
// empty, while the 200 propstat still gives the collection and address-book flags and the
// principal href.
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

// &#13; becomes a carriage return and &amp; an ampersand, and the line that starts with a space
// stays unfolded, so the text is byte for byte the card as the server holds it.
TEST(Multistatus, KeepsACardsTextExactly) {
  Multistatus m = readMultistatus(
      "<multistatus xmlns='DAV:' xmlns:C='urn:ietf:params:xml:ns:carddav'><response>"
      "<href>/a.vcf</href><propstat><prop><C:address-data>BEGIN:VCARD&#13;\nFN:A &amp; B&#13;\n"
      " folded&#13;\nEND:VCARD&#13;\n</C:address-data></prop><status>HTTP/1.1 200 OK</status>"
      "</propstat></response></multistatus>");
  EXPECT_EQ(m.responses[0].addressData, "BEGIN:VCARD\r\nFN:A & B\r\n folded\r\nEND:VCARD\r\n");
}

// Each row throws ServerError: empty text, a root that is not a multistatus, an unclosed response,
// and an empty response element.
TEST(Multistatus, RefusesWhatIsNotOne) {
  for (const char* text : {"", "<html/>", "<multistatus xmlns='DAV:'><response>",
                           "<multistatus xmlns='DAV:'><response></response></multistatus>"})
    EXPECT_THROW(readMultistatus(text), ServerError) << text;
}

// The document type declares an external entity that names a local file; the token must hold none
// of that file's text.
TEST(Multistatus, ReadsNoFileAnEntityNames) {
  Multistatus m = readMultistatus(
      "<!DOCTYPE m [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
      "<multistatus xmlns='DAV:'><sync-token>&x;</sync-token></multistatus>");
  EXPECT_EQ(m.syncToken.find("root"), std::string::npos);
}

// A reply as it arrives from the network: a few bytes a read.
class Trickle : public QIODevice {
 public:
  // Unbuffered, so each read the parser makes reaches readData directly and given() counts exactly
  // the bytes handed over so far.
  Trickle(QByteArray text, qint64 piece) : text_(std::move(text)), piece_(piece) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  qint64 given() const { return given_; }

 protected:
  // Gives at most piece_ bytes a call, and 0 once the text is used up; for example, with piece 7
  // and 20 bytes left, a 4096-byte read gets 7.
  qint64 readData(char* data, qint64 maxSize) override {
    qint64 n = std::min({maxSize, piece_, text_.size() - given_});
    std::copy_n(text_.constData() + given_, n, data);
    given_ += n;
    return n;
  }
  // The device is read-only, so every write is refused with -1.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray text_;
  qint64 piece_;
  qint64 given_ = 0;
};

// Three responses: a card with entity-escaped CRLFs, a 404 with no propstat, and a card in CDATA
// with bare LFs, followed by the token t9.
const char* const kMultigetReply =
    "<D:multistatus xmlns:D='DAV:' xmlns:C='urn:ietf:params:xml:ns:carddav'>"
    "<D:response><D:href>/b/a.vcf</D:href><D:propstat><D:prop><D:getetag>\"1\"</D:getetag>"
    "<C:address-data>BEGIN:VCARD&#13;\nFN:A &amp; B&#13;\nEND:VCARD&#13;\n</C:address-data>"
    "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
    "<D:response><D:href>/b/gone.vcf</D:href><D:status>HTTP/1.1 404 Not Found</D:status>"
    "</D:response>"
    "<D:response><D:href>/b/c.vcf</D:href><D:propstat><D:prop><D:getetag>\"3\"</D:getetag>"
    "<C:address-data><![CDATA[BEGIN:VCARD\nFN:C\nEND:VCARD\n]]></C:address-data></D:prop>"
    "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
    "<D:sync-token>t9</D:sync-token></D:multistatus>";

// Each response is handed on before the next one has arrived, and reads
// as it does from the whole text, whatever the pieces it comes in.
TEST(Multistatus, AReplyArrivingInPiecesIsHandedOnResponseByResponse) {
  QByteArray text = kMultigetReply;
  Multistatus whole = readMultistatus(kMultigetReply);
  ASSERT_EQ(whole.responses.size(), 3u);
  // 4096 is longer than the whole reply, so that case reads it in one piece.
  for (qint64 piece : {1, 7, 4096}) {
    Trickle arriving(text, piece);
    std::vector<DavResponse> handed;
    std::string token = readMultistatus(arriving, [&](DavResponse r) {
      // next is the offset of the response that follows the one just handed on; with 1-byte
      // pieces, no byte past it may have arrived yet. For the last response next is -1, so nothing
      // is checked.
      qsizetype next = text.indexOf("<D:response>", text.indexOf(r.href.c_str()));
      if (piece == 1 && next >= 0) EXPECT_LE(arriving.given(), next) << r.href;
      handed.push_back(std::move(r));
    });
    EXPECT_EQ(token, "t9");
    ASSERT_EQ(handed.size(), whole.responses.size()) << piece;
    for (std::size_t i = 0; i < handed.size(); ++i) {
      EXPECT_EQ(handed[i].href, whole.responses[i].href);
      EXPECT_EQ(handed[i].etag, whole.responses[i].etag);
      EXPECT_EQ(handed[i].status, whole.responses[i].status);
      EXPECT_EQ(handed[i].addressData, whole.responses[i].addressData);
    }
  }
  // The CDATA card keeps its LF line ends as sent, with no CR added.
  EXPECT_EQ(whole.responses[0].addressData, "BEGIN:VCARD\r\nFN:A & B\r\nEND:VCARD\r\n");
  EXPECT_EQ(whole.responses[2].addressData, "BEGIN:VCARD\nFN:C\nEND:VCARD\n");
}

// A reply cut off is refused, after the responses that came whole.
TEST(Multistatus, AReplyCutOffOnTheWayIsRefused) {
  QByteArray text = kMultigetReply;
  // The reply is cut inside the third response, at its href, and arrives 5 bytes at a time.
  Trickle arriving(text.left(text.indexOf("/b/c.vcf")), 5);
  std::vector<std::string> handed;
  EXPECT_THROW(readMultistatus(arriving, [&](DavResponse r) { handed.push_back(r.href); }),
               ServerError);
  // The two responses that were complete before the cut reach the callback before the throw.
  EXPECT_EQ(handed, (std::vector<std::string>{"/b/a.vcf", "/b/gone.vcf"}));
}

}  // namespace
}  // namespace mirvane::carddav
