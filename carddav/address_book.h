// One CardDAV address book (RFC 6352): finding it, listing its cards,
// fetching and writing them. It knows cards only as bytes and ETags.
#pragma once

#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "carddav/http_client.h"
#include "carddav/multistatus.h"

namespace mirvane::carddav {

struct CardRef {
  std::string href;
  std::string etag;
};

struct Listing {
  bool complete = false;             // `present` is every card, not only the changed ones
  std::vector<CardRef> present;      // cards new or changed since the token, or all
  std::vector<std::string> removed;  // cards gone since the token
  std::string token;                 // empty when the server keeps none
};

struct FetchedCard {
  std::string href;
  std::string etag;
  std::string card;  // its line ends as the XML reader left them: LF, or CR LF for &#13;
};

enum class WriteStatus { Done, Changed };  // Changed: the ETag no longer matched (412)

// The address book at `url`, or found from a server or account address:
// /.well-known/carddav, current-user-principal, addressbook-home-set. Where
// the home holds several, the first by name; `others` gets the rest. What
// the server names on the way in its answers to the logged-in user, `http`
// may send the login to.
QUrl findAddressBook(HttpClient& http, const QUrl& url, std::vector<std::string>& others);

class AddressBook {
 public:
  AddressBook(HttpClient& http, const QUrl& url);

  // The path that hrefs of new cards start with, ending in "/": where the
  // address book answered last. Every href it gives is a path spelled as
  // normalUrl() spells it.
  std::string path() const;

  // Where the address book answered, when it moved there for good (301,
  // 308) and the login may follow it; nothing when it did not move, or
  // moved for now only (302, 307) or to a host the login may not go to:
  // such a move is followed for this run alone.
  std::optional<QUrl> movedForGood() const;

  // A card's href kept from an earlier run, in the spelling this run gives:
  // the cards of an address book that moved keep their names in it.
  std::string member(const std::string& href) const;

  // Changes since `token` by a sync-collection report; everything when
  // the token is empty or no longer valid, or by PROPFIND where the server
  // has no such report.
  Listing list(const std::string& token);

  // addressbook-multiget, a batch at a time, each card handed to `take`
  // as soon as it is read, and kept no longer; cards the server no longer
  // has are left out. A card past the client's limit fails the fetch.
  void fetch(const std::vector<std::string>& hrefs, const std::function<void(FetchedCard)>& take);

  // If-Match `etag`, or If-None-Match: * for an empty one.
  WriteStatus put(const std::string& href, const std::string& card, const std::string& etag);
  WriteStatus remove(const std::string& href, const std::string& etag);

 private:
  HttpReply ask(const QByteArray& method, const QByteArray& query, const QByteArray& depth,
                const BodyReader& read = {});
  QUrl at(const std::string& href) const;
  bool isCard(const std::string& href, const DavResponse& response) const;
  Listing report(const std::string& token, int& status);
  Listing propfindListing();
  void fetchBatch(std::vector<std::string>::const_iterator first,
                  std::vector<std::string>::const_iterator last,
                  const std::function<void(FetchedCard)>& take);

  HttpClient& http_;
  QUrl opened_;
  QUrl url_;
  bool forGood_ = true;
};

}  // namespace mirvane::carddav
