/*
 * Sends each request through exchange(), which checks the URL, sends once, answers a Basic
 * challenge at most once per origin by sending again with the login, and follows the Location of
 * up to kMaxRedirects redirects, checking each hop anew. sendOnce() builds the request and either
 * hands a 207 to a streaming caller's reader through ArrivingBody or reads the reply whole under
 * kMaxReply. Four origin sets keyed by originOf() govern the login: allowed_ says where it may go,
 * expected_ and challenged_ when it goes, and accepted_ where it was taken.
 */
#include "carddav/http_client.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <algorithm>

#include "carddav/basic_challenge.h"
#include "carddav/normal_url.h"
#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

// Any other status, 304 or 300 among them, ends the chain of hops.
Redirect redirectOf(int status) {
  if (status == 301 || status == 308) return Redirect::Permanent;
  if (status == 302 || status == 303 || status == 307) return Redirect::Temporary;
  return Redirect::None;
}

// User info is dropped, so a name written into a URL never reaches an error message.
std::string shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo).toStdString(); }

bool isLoopback(const QUrl& url) {
  QHostAddress address(url.host());
  return url.host() == "localhost" || (!address.isNull() && address.isLoopback());
}

// What may be sent anything, the login included.
bool isSafe(const QUrl& url) {
  return url.scheme() == "https" || (url.scheme() == "http" && isLoopback(url));
}

// Whole mebibytes, rounded down: 64 << 20 bytes gives "64 MiB".
std::string mib(qint64 bytes) { return std::to_string(bytes >> 20) + " MiB"; }

int statusOf(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

ServerError unreachable(const QNetworkReply& reply, const QUrl& url) {
  // A transfer time-out set by setTransferTimeout() ends the reply as OperationCanceledError, so
  // that case is told by the limit rather than by Qt's text.
  std::string why = reply.error() == QNetworkReply::OperationCanceledError
                        ? "no answer in 30 seconds"
                        : reply.errorString().toStdString();
  return ServerError("cannot reach " + shown(url) + ": " + why);
}

// A reply its reader gave up on is not left to arrive for nothing.
struct AbortUnfinished {
  QNetworkReply* reply;
  ~AbortUnfinished() {
    if (!reply->isFinished()) reply->abort();
  }
};

void waitFor(QNetworkReply& reply, void (QNetworkReply::*signal)()) {
  QEventLoop loop;
  // Connecting before the isFinished() check means a signal fired once the loop runs cannot be
  // missed; finished is watched too, so a reply that ends without `signal` still ends the wait.
  QObject::connect(&reply, signal, &loop, &QEventLoop::quit);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply.isFinished()) loop.exec();
}

// The status, once the reply's head is in; 0 for none.
int statusArrived(QNetworkReply& reply) {
  // A reply that fails before any head arrives still gives 0 here, which sendOnce() reports as
  // unreachable.
  if (statusOf(reply) == 0) waitFor(reply, &QNetworkReply::metaDataChanged);
  return statusOf(reply);
}

// Taken as it arrives, since Qt holds no more than its window.
QByteArray readWhole(QNetworkReply& reply, const QUrl& url) {
  QByteArray body;
  bool tooLarge = false;
  // Run on each readyRead and twice by hand: once for bytes in before the connection, once after
  // the end for what the last signal left. A declared Content-Length over the cap aborts before
  // the body comes, and the abort ends the wait below.
  auto take = [&] {
    body += reply.readAll();
    qint64 declared = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (body.size() > HttpClient::kMaxReply || declared > HttpClient::kMaxReply) {
      tooLarge = true;
      reply.abort();
    }
  };
  // The connection's context object dies at return, so `take`, which holds locals by reference, is
  // never called after them.
  QObject connections;
  QObject::connect(&reply, &QNetworkReply::readyRead, &connections, take);
  take();
  waitFor(reply, &QNetworkReply::finished);
  take();
  if (tooLarge) throw ServerError("the reply from " + shown(url) + " is larger than " +
                                  mib(HttpClient::kMaxReply));
  return body;
}

// A reader that fails because the reply ended early, or ran past the
// limit, is told of as that.
void readArriving(QNetworkReply& reply, const QUrl& url, const BodyReader& read) {
  ArrivingBody body(reply, HttpClient::kMaxPart);
  try {
    read(body);
  } catch (const ServerError&) {
    // An overrun reads to the reader as an early end, so it is checked first; then a network
    // error, which also reads as an early end; else the reader's own error stands.
    if (body.overran())
      throw ServerError("a part of the reply from " + shown(url) + " is larger than " +
                        mib(HttpClient::kMaxPart));
    if (reply.error() != QNetworkReply::NoError) throw unreachable(reply, url);
    throw;
  }
  // What follows the part the reader took, read to the end so that the
  // connection is kept for the next request.
  body.partEnded();
  char rest[4096];
  // The drain is itself one part: after kMaxPart more bytes it stops as at an end.
  while (body.read(rest, sizeof rest) > 0) {
  }
}

}  // namespace

HttpClient::HttpClient(QString user, PasswordSource password, const QString& caFile)
    : user_(std::move(user)), passwordSource_(std::move(password)) {
  if (!caFile.isEmpty()) {
    extraCertificates_ = QSslCertificate::fromPath(caFile, QSsl::Pem);
    // A file with no PEM certificate fails here, at construction, not at the first handshake.
    if (extraCertificates_.isEmpty())
      throw ServerError("no PEM certificate in " + caFile.toStdString());
  }
  // The manager deletes each reply once it finishes, so sendOnce() keeps a raw pointer and never
  // deletes it.
  manager_.setAutoDeleteReplies(true);
}

void HttpClient::checkUrl(const QUrl& url) {
  if (isSafe(url)) return;
  if (url.scheme() != "http")
    throw ServerError(shown(url) + " is not an http or https address");
  throw ServerError("plain http is used only for this machine (127.0.0.1, ::1, localhost); " +
                    shown(url) + " needs https");
}

void HttpClient::allowLogin(const QUrl& url) {
  // An address checkUrl() would refuse never enters allowed_, so the login never goes to one.
  if (isSafe(url)) allowed_.insert(originOf(url));
}

void HttpClient::acceptNamed(const HttpReply& reply, const QUrl& named) {
  // A reply that did not carry the login adds no origin.
  if (reply.loggedIn) allowLogin(named);
}

bool HttpClient::mayLogIn(const QUrl& url) const { return allowed_.contains(originOf(url)); }

void HttpClient::expectChallenges(const std::vector<Challenge>& challenges) {
  // A later entry for the same origin replaces an earlier one.
  for (const Challenge& c : challenges) expected_[QString::fromStdString(c.origin)] = c.realm;
}

std::vector<Challenge> HttpClient::challenges() const {
  std::vector<Challenge> out;
  // The map orders origins by their QString, which gives the order the header promises.
  for (const auto& [origin, realm] : accepted_) out.push_back({origin.toStdString(), realm});
  return out;
}

// Only with a user to log in as: a run without one never asks for the
// password.
bool HttpClient::expected(const QUrl& url) const {
  return expected_.contains(originOf(url)) && mayLogIn(url) && !user_.isEmpty();
}

const QByteArray& HttpClient::authorization() {
  // Built on first use, so the password source is asked once per client; if it throws, this stays
  // empty and the next use asks again. User "a" with password "b" gives "Basic YTpi".
  if (authorization_.isEmpty())
    authorization_ = "Basic " + (user_.toUtf8() + ':' + passwordSource_().toUtf8()).toBase64();
  return authorization_;
}

// Qt's own answer to a challenge sends the login in Latin-1; ours is
// written here, once an origin has asked, and only where it may go. A
// login sent unasked and refused is sent once more in answer, as any.
bool HttpClient::answerChallenge(const QUrl& url, const HttpReply& refusal) {
  std::optional<std::string> realm = basicRealm(refusal.challenge);
  // False leaves the 401 to exchange(), which throws: an origin already challenged in this run, or
  // a first challenge not for Basic. The checks come before challenged_ is set, so an error leaves
  // the origin unmarked.
  if (challenged_.contains(originOf(url)) || !realm) return false;
  if (!mayLogIn(url))
    throw ServerError(shown(url) + " asks for the login, which goes only to the server given "
                      "and to hosts it names as the account's, not where it redirects: give "
                      "that URL instead");
  if (user_.isEmpty()) throw ServerError("the server asks for a login: give --user NAME");
  // Asked before the retry, so a password source that throws fails the request here.
  authorization();
  challenged_[originOf(url)] = *realm;
  return true;
}

HttpReply HttpClient::send(const QByteArray& method, QUrl url, const QByteArray& body,
                           const Headers& headers) {
  return exchange(method, std::move(url), body, headers, {});
}

HttpReply HttpClient::stream(const QByteArray& method, QUrl url, const QByteArray& body,
                             const Headers& headers, const BodyReader& read) {
  return exchange(method, std::move(url), body, headers, read);
}

HttpReply HttpClient::exchange(const QByteArray& method, QUrl url, const QByteArray& body,
                               const Headers& headers, const BodyReader& read) {
  Redirect way = Redirect::None;
  // Every hop resends the same method, body and headers; hops 0 to 4 may redirect, and a redirect
  // at hop 5 throws.
  for (int hop = 0;; ++hop) {
    checkUrl(url);
    HttpReply reply = sendOnce(method, url, body, headers, read);
    if (reply.status == 401 && answerChallenge(url, reply))
      reply = sendOnce(method, url, body, headers, read);
    if (reply.status == 401) throw ServerError("the server refused the login for " + shown(url));
    if (reply.loggedIn) {
      QString origin = originOf(url);
      // A reply that carried the login had either a challenge of this run or an expected origin,
      // so the realm is found in one of the two maps.
      accepted_[origin] = challenged_.contains(origin) ? challenged_[origin] : expected_[origin];
    }
    Redirect redirect = redirectOf(reply.status);
    if (redirect == Redirect::None) {
      reply.redirect = way;
      return reply;
    }
    if (hop == kMaxRedirects) throw ServerError("too many redirects from " + shown(url));
    // The enum's order makes std::max keep the weaker: 301 then 307 gives Temporary.
    way = std::max(way, redirect);
    url = reply.url;
  }
}

QNetworkRequest HttpClient::request(const QUrl& url, const Headers& headers, bool loggedIn) {
  QNetworkRequest request(url);
  request.setTransferTimeout(kTimeoutMs);
  // Redirects come back as replies, so each hop goes through exchange() and its URL and login
  // checks.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  if (loggedIn) request.setRawHeader("Authorization", authorization());
  // The extra certificates are added to Qt's default configuration on each request, keeping the
  // system's.
  if (!extraCertificates_.isEmpty()) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extraCertificates_);
    request.setSslConfiguration(tls);
  }
  return request;
}

HttpReply HttpClient::sendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
                               const Headers& headers, const BodyReader& read) {
  // The login goes where this run was challenged, or where an earlier run's challenge is expected
  // and still allowed.
  bool loggedIn = challenged_.contains(originOf(url)) || expected(url);
  QNetworkReply* reply = manager_.sendCustomRequest(request(url, headers, loggedIn), method, body);
  // Set before the request starts, else Qt takes in a whole reply ahead of
  // its reader.
  reply->setReadBufferSize(kWindow);
  // Any exit, a reader's throw or the size cap included, aborts a reply not yet finished.
  AbortUnfinished abort{reply};
  HttpReply out;
  // Only a 207 streams; a redirect, a 401 or an error page is read whole into `body`, capped.
  if (read && statusArrived(*reply) == 207) {
    readArriving(*reply, url, read);
  } else {
    out.body = readWhole(*reply, url);
  }
  out.loggedIn = loggedIn;
  out.status = statusOf(*reply);
  // Status 0 means no HTTP head came back at all, whatever the body read saw.
  if (out.status == 0) throw unreachable(*reply, url);
  out.challenge = reply->rawHeader("WWW-Authenticate");
  // Location resolved against the request's URL, so a relative Location works.
  out.url = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
  return out;
}

}  // namespace mirvane::carddav
