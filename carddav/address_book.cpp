/*
 * Talks WebDAV and CardDAV to one address book through HttpClient. findAddressBook probes the
 * given URL with a Depth 0 PROPFIND, then /.well-known/carddav, the principal and the home, and
 * picks an address book from the home's Depth 1 listing. An AddressBook keeps the URL it was
 * opened with and the URL it last answered from; ask() moves url_ after redirects, and each href
 * is resolved against it. list() prefers a sync-collection report and falls back to PROPFIND,
 * fetch() streams addressbook-multiget replies in batches, and put() and remove() write on
 * condition of ETags.
 */
#include "carddav/address_book.h"

#include <algorithm>
#include <utility>

#include "carddav/normal_url.h"
#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

const QByteArray kXmlType = "application/xml; charset=utf-8";

// Cards asked for in one addressbook-multiget. The reply is read card by
// card, but a server that closes the connection after each reply, as
// Radicale does (HTTP/1.0), has Qt take in the whole reply ahead of its
// reader: the batch bounds that, 13 MB for cards with 500 KB photos, while
// a plain address book still comes in a few requests.
constexpr std::ptrdiff_t kFetchBatch = 20;

const QByteArray kPrincipalQuery =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:prop>"
    "<D:resourcetype/><D:current-user-principal/><C:addressbook-home-set/>"
    "</D:prop></D:propfind>";

const QByteArray kCollectionQuery =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:displayname/>"
    "</D:prop></D:propfind>";

const QByteArray kEtagQuery =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/>"
    "</D:prop></D:propfind>";

// Hrefs and sync tokens go into XML text, so <, >, & and quotes are escaped.
QByteArray xmlEscaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().toUtf8();
}

// The reply's body as it is, not copied: a batch of cards may be large.
std::string_view bodyOf(const HttpReply& reply) {
  return {reply.body.constData(), static_cast<std::size_t>(reply.body.size())};
}

// Drops any user name and password in the URL, so they never reach an error message.
std::string shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo).toStdString(); }

Headers davHeaders(const QByteArray& depth) { return {{"Depth", depth}, {"Content-Type", kXmlType}}; }

void expectMultistatus(const HttpReply& reply, const QUrl& url) {
  if (reply.status != 207)
    throw ServerError(shown(url) + " is not an address book (PROPFIND: " +
                      std::to_string(reply.status) + ")");
}

// An address book's URL, always ending in "/".
QUrl collectionUrl(const QUrl& url) {
  QUrl out = normalUrl(url);
  // The trailing slash makes relative hrefs resolve inside the collection and lets path() compare
  // with listed hrefs.
  out.setPath(QString::fromStdString(withSlash(pathOf(out))), QUrl::StrictMode);
  return out;
}

// Depth 0 on `url`: the address book itself, else where to look next.
struct Hints {
  bool missing = false;
  bool addressBook = false;
  bool calendar = false;
  bool collection = false;  // a collection that is neither a principal nor an address book
  QUrl principal;
  QUrl home;
};

Hints hintsAt(HttpClient& http, const QUrl& url) {
  Hints hints;
  HttpReply reply = http.send("PROPFIND", url, kPrincipalQuery, davHeaders("0"));
  hints.missing = reply.status == 404;
  // Any other status leaves all flags false and both URLs empty, which findAddressBook takes as no
  // clue here.
  if (reply.status != 207) return hints;
  for (const DavResponse& r : readMultistatus(bodyOf(reply)).responses) {
    hints.addressBook = hints.addressBook || r.addressBook;
    hints.calendar = hints.calendar || r.calendar;
    hints.collection = hints.collection || (r.collection && !r.isPrincipal && !r.addressBook);
    if (!r.principal.empty()) hints.principal = resolvedHref(reply.url, r.principal);
    if (!r.home.empty()) hints.home = resolvedHref(reply.url, r.home);
  }
  // Lets http send the login on to the principal and home that the server itself named.
  for (const QUrl& named : {hints.principal, hints.home})
    if (!named.isEmpty()) http.acceptNamed(reply, named);
  return hints;
}

}  // namespace

QUrl findAddressBook(HttpClient& http, const QUrl& url, std::vector<std::string>& others) {
  Hints hints = hintsAt(http, url);
  // A mistyped address is not a start for looking elsewhere.
  if (hints.missing) throw ServerError("nothing at " + shown(url) + " (404)");
  // Returned as given, not through collectionUrl; the AddressBook constructor adds the slash.
  if (hints.addressBook) return url;
  if (hints.calendar) throw ServerError(shown(url) + " is a calendar, not an address book");
  // Kept now because hints may be replaced by the well-known probe below.
  bool folder = hints.collection;
  if (hints.home.isEmpty() && hints.principal.isEmpty())
    hints = hintsAt(http, url.resolved(QUrl("/.well-known/carddav")));
  if (hints.home.isEmpty() && !hints.principal.isEmpty())
    hints.home = hintsAt(http, hints.principal).home;
  if (hints.home.isEmpty()) throw ServerError("no address book found at " + shown(url));
  // A folder inside the account's home is no start for looking elsewhere.
  std::string path = withSlash(pathOf(url)), home = withSlash(pathOf(hints.home));
  // For example, url /dav/alice/work/ with home /dav/alice/ is a plain folder inside the home and
  // fails, rather than opening some other address book of the account.
  if (folder && path != home && path.starts_with(home))
    throw ServerError(shown(url) + " is not an address book");
  struct Found {
    std::string name;
    QUrl url;
  };
  std::vector<Found> found;
  // Depth 1 lists the home's direct members; only those typed as address books are kept.
  HttpReply reply = http.send("PROPFIND", hints.home, kCollectionQuery, davHeaders("1"));
  expectMultistatus(reply, hints.home);
  for (const DavResponse& r : readMultistatus(bodyOf(reply)).responses) {
    if (!r.addressBook) continue;
    QUrl at = resolvedHref(reply.url, r.href);
    http.acceptNamed(reply, at);
    std::string name = r.displayName.empty() ? pathOf(at) : r.displayName;
    found.push_back({name, at});
  }
  if (found.empty()) throw ServerError("no address book found at " + shown(hints.home));
  // Sorting by name makes the pick the same on each run, whatever order the server lists them in.
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < found.size(); ++i)
    others.push_back(found[i].name + " (" + shown(found[i].url) + ")");
  return found.front().url;
}

AddressBook::AddressBook(HttpClient& http, const QUrl& url)
    : http_(http), opened_(collectionUrl(url)), url_(opened_) {}

std::string AddressBook::path() const { return pathOf(url_); }

std::optional<QUrl> AddressBook::movedForGood() const {
  // forGood_ starts true and turns false after any temporary redirect, so one 302 among 301s makes
  // the move count for this run only.
  if (!forGood_ || url_ == opened_ || !http_.mayLogIn(url_)) return std::nullopt;
  return url_;
}

std::string AddressBook::member(const std::string& href) const {
  std::string at = pathOf(this->at(href));
  std::string::size_type name = at.rfind('/') + 1;
  // With path() /new/book/ and href /old/book/a.vcf, the folder part /old/book/ differs, so the
  // result is /new/book/a.vcf; an href already under path() comes back unchanged.
  return at.substr(0, name) == path() ? at : path() + at.substr(name);
}

// A request to the address book itself; where it answers from another URL,
// that is where it is now.
HttpReply AddressBook::ask(const QByteArray& method, const QByteArray& query,
                           const QByteArray& depth, const BodyReader& read) {
  HttpReply reply = read ? http_.stream(method, url_, query, davHeaders(depth), read)
                         : http_.send(method, url_, query, davHeaders(depth));
  // Only a 207 reply moves url_, so an error page served after a redirect does not relocate the
  // address book.
  if (reply.status == 207 && reply.redirect != Redirect::None) {
    url_ = collectionUrl(reply.url);
    // Once false it stays false, even if later moves are permanent.
    forGood_ = forGood_ && reply.redirect == Redirect::Permanent;
  }
  return reply;
}

QUrl AddressBook::at(const std::string& href) const { return resolvedHref(url_, href); }

// A listed member that is a card: not the address book itself, nor a
// collection in it.
bool AddressBook::isCard(const std::string& href, const DavResponse& response) const {
  // A Depth 1 listing includes the collection itself, whose href, with or without its slash,
  // equals path().
  return !response.collection && !href.ends_with('/') && withSlash(href) != path();
}

Listing AddressBook::list(const std::string& token) {
  int status = 0;
  if (!token.empty()) {
    Listing changes = report(token, status);
    // Any other status, such as a token the server rejects, falls through to a full listing.
    if (status == 207) return changes;
  }
  // No token, or one the server no longer takes: everything anew.
  Listing all = report("", status);
  if (status == 207) return all;
  // Neither report worked, so the address book is listed by PROPFIND, which throws on failure.
  return propfindListing();
}

Listing AddressBook::report(const std::string& token, int& status) {
  QByteArray query =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-token>" +
      xmlEscaped(token) +
      "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop>"
      "</D:sync-collection>";
  HttpReply reply = ask("REPORT", query, "0");
  status = reply.status;
  Listing listing;
  if (status != 207) return listing;
  Multistatus m = readMultistatus(bodyOf(reply));
  // An empty token asks for the initial sync, whose answer is every card; with a token, only
  // changes come back.
  listing.complete = token.empty();
  listing.token = m.syncToken;
  for (const DavResponse& r : m.responses) {
    std::string href = pathOf(resolvedHref(reply.url, r.href));
    if (!isCard(href, r)) continue;
    // In a sync report, a 404 member is one removed since the token.
    if (r.status == 404) {
      listing.removed.push_back(href);
    } else {
      listing.present.push_back({href, r.etag});
    }
  }
  return listing;
}

Listing AddressBook::propfindListing() {
  Listing listing;
  listing.complete = true;
  HttpReply reply = ask("PROPFIND", kEtagQuery, "1");
  expectMultistatus(reply, url_);
  for (const DavResponse& r : readMultistatus(bodyOf(reply)).responses) {
    std::string href = pathOf(resolvedHref(reply.url, r.href));
    if (isCard(href, r)) listing.present.push_back({href, r.etag});
  }
  return listing;
}

void AddressBook::fetch(const std::vector<std::string>& hrefs,
                        const std::function<void(FetchedCard)>& take) {
  for (auto first = hrefs.begin(); first != hrefs.end();) {
    // At most kFetchBatch hrefs per request: 45 hrefs go as 20, 20 and 5.
    auto last = first + std::min<std::ptrdiff_t>(kFetchBatch, hrefs.end() - first);
    fetchBatch(first, last, take);
    first = last;
  }
}

void AddressBook::fetchBatch(std::vector<std::string>::const_iterator first,
                             std::vector<std::string>::const_iterator last,
                             const std::function<void(FetchedCard)>& take) {
  QByteArray query =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<C:addressbook-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
      "<D:prop><D:getetag/><C:address-data/></D:prop>";
  for (auto href = first; href != last; ++href) query += "<D:href>" + xmlEscaped(*href) + "</D:href>";
  query += "</C:addressbook-multiget>";
  // Each card is handed on as soon as its response ends: a batch of cards
  // with photos is never held whole.
  HttpReply reply = ask("REPORT", query, "1", [&](ArrivingBody& body) {
    readMultistatus(body, [&](DavResponse r) {
      body.partEnded();
      // A 404 is a card deleted since it was listed; it and a response without card data are
      // skipped rather than passed on.
      if (r.status != 404 && !r.addressData.empty())
        take({pathOf(resolvedHref(body.url(), r.href)), r.etag, std::move(r.addressData)});
    });
  });
  if (reply.status != 207)
    throw ServerError("the server would not give its cards (addressbook-multiget: " +
                      std::to_string(reply.status) + ")");
}

WriteStatus AddressBook::put(const std::string& href, const std::string& card,
                             const std::string& etag) {
  Headers headers = {{"Content-Type", "text/vcard; charset=utf-8"}};
  if (etag.empty()) {
    // If-None-Match: * fails with 412 when a card already exists at href, so a new card never
    // overwrites one.
    headers.push_back({"If-None-Match", "*"});
  } else {
    headers.push_back({"If-Match", QByteArray::fromStdString(etag)});
  }
  HttpReply reply = http_.send("PUT", at(href), QByteArray::fromStdString(card), headers);
  // 412 is an expected outcome, returned for the caller to handle, not thrown.
  if (reply.status == 412) return WriteStatus::Changed;
  if (reply.status < 200 || reply.status > 299)
    throw ServerError("the server refused the card " + href + " (PUT: " +
                      std::to_string(reply.status) + ")");
  return WriteStatus::Done;
}

WriteStatus AddressBook::remove(const std::string& href, const std::string& etag) {
  Headers headers;
  // Without an ETag the delete is unconditional.
  if (!etag.empty()) headers.push_back({"If-Match", QByteArray::fromStdString(etag)});
  HttpReply reply = http_.send("DELETE", at(href), {}, headers);
  if (reply.status == 412) return WriteStatus::Changed;
  // 404 counts as done: the card is already gone.
  if (reply.status == 404 || (reply.status >= 200 && reply.status <= 299)) return WriteStatus::Done;
  throw ServerError("the server would not delete " + href + " (DELETE: " +
                    std::to_string(reply.status) + ")");
}

}  // namespace mirvane::carddav
