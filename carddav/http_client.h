// HTTP for a CardDAV server: every request with a time-out, a cap on a
// reply held whole and on each part of one read as it arrives, a few
// redirects at most, TLS always verified, plain HTTP only to this machine,
// and Basic login only in answer to a challenge, or where an earlier run's
// was, and only to an origin the login may go to.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "carddav/arriving_body.h"
#include "carddav/challenge.h"

namespace mirvane::carddav {

// The weakest redirect on a request's way: the later, the weaker.
enum class Redirect { None, Permanent, Temporary };

struct HttpReply {
  int status = 0;
  QByteArray body;
  QByteArray challenge;  // WWW-Authenticate, on a 401
  QUrl url;              // after redirects
  Redirect redirect = Redirect::None;
  bool loggedIn = false;  // the request that got this reply carried the login
};

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Asked once, when the login first goes; returns the password. It may
// throw: the request then fails with what it threw.
using PasswordSource = std::function<QString()>;

// Reads a body as it arrives. It may throw: the request then ends, and
// fails with what it threw.
using BodyReader = std::function<void(ArrivingBody& body)>;

class HttpClient {
 public:
  static constexpr int kTimeoutMs = 30'000;
  // Of a reply held whole, and of each part of a streamed one (a card,
  // which a reader holds a few times over while it reads it: a phone's
  // card with a photo is well under 1 MiB).
  static constexpr qint64 kMaxReply = qint64{64} << 20;
  static constexpr qint64 kMaxPart = qint64{16} << 20;
  // What Qt holds of a reply before the client takes it.
  static constexpr qint64 kWindow = qint64{1} << 20;
  static constexpr int kMaxRedirects = 5;

  // `caFile` (PEM), when not empty, is trusted besides the system's
  // certificates. Throws ServerError when it holds none.
  HttpClient(QString user, PasswordSource password, const QString& caFile);

  // Throws ServerError where no HTTP status came back, for a login the
  // server refused (401), for a login asked where it may not go, and for a
  // URL the rules above forbid. The login goes as UTF-8 (RFC 7617),
  // whatever the server's challenge says.
  HttpReply send(const QByteArray& method, QUrl url, const QByteArray& body = {},
                 const Headers& headers = {});
  // As send(), but the body of a 207 (Multi-Status) reply goes to `read`
  // as it arrives, never held whole, and not into the reply's `body`;
  // each of its parts (see ArrivingBody) is capped, not the whole.
  HttpReply stream(const QByteArray& method, QUrl url, const QByteArray& body,
                   const Headers& headers, const BodyReader& read);

  // Plain HTTP is allowed only to a loopback address. Throws ServerError.
  static void checkUrl(const QUrl& url);

  // The login may go to the origin of `url` when it asks: the URL the user
  // gave, and the address book a run of theirs found from it.
  void allowLogin(const QUrl& url);
  // `named` came in `reply` as the account's own (its principal, home or
  // address book): its origin is the server's word, not a redirect, when
  // the reply answered the login.
  void acceptNamed(const HttpReply& reply, const QUrl& named);
  bool mayLogIn(const QUrl& url) const;

  // An earlier run's challenges: the login goes with the first request to
  // each of their origins that it may go to, saving the refusal that asks.
  void expectChallenges(const std::vector<Challenge>& challenges);
  // The origins that took the login so far, with the realms they named:
  // only origins the login may go to, in the order of their names.
  std::vector<Challenge> challenges() const;

 private:
  HttpReply exchange(const QByteArray& method, QUrl url, const QByteArray& body,
                     const Headers& headers, const BodyReader& read);
  HttpReply sendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
                     const Headers& headers, const BodyReader& read);
  QNetworkRequest request(const QUrl& url, const Headers& headers, bool loggedIn);
  bool answerChallenge(const QUrl& url, const HttpReply& refusal);
  bool expected(const QUrl& url) const;
  const QByteArray& authorization();

  QNetworkAccessManager manager_;
  QString user_;
  PasswordSource passwordSource_;
  // Basic's credentials, asked for once, sent only to the origins that
  // challenged for them, in this run or an earlier one, among those they
  // may go to.
  QByteArray authorization_;
  QSet<QString> allowed_;
  // Origin -> realm: of this run's challenges, of earlier runs', and of the
  // origins that took the login.
  std::map<QString, std::string> challenged_;
  std::map<QString, std::string> expected_;
  std::map<QString, std::string> accepted_;
  QList<QSslCertificate> extraCertificates_;
};

}  // namespace mirvane::carddav
