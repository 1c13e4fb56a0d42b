#include "carddav/http_client.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslConfiguration>

#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo).toStdString(); }

QString originOf(const QUrl& url) {
  return url.scheme() + "://" + url.host() + ":" +
         QString::number(url.port(url.scheme() == "https" ? 443 : 80));
}

}  // namespace

HttpClient::HttpClient(QString user, PasswordSource password, const QString& caFile)
    : user_(std::move(user)), passwordSource_(std::move(password)) {
  if (!caFile.isEmpty()) {
    extraCertificates_ = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (extraCertificates_.isEmpty())
      throw ServerError("no PEM certificate in " + caFile.toStdString());
  }
  manager_.setAutoDeleteReplies(true);
}

void HttpClient::checkUrl(const QUrl& url) {
  if (url.scheme() == "https") return;
  if (url.scheme() != "http")
    throw ServerError(shown(url) + " is not an http or https address");
  QHostAddress address(url.host());
  if (url.host() == "localhost" || (!address.isNull() && address.isLoopback())) return;
  throw ServerError("plain http is used only for this machine (127.0.0.1, ::1, localhost); " +
                    shown(url) + " needs https");
}

// Qt's own answer to a challenge sends the login in Latin-1; ours is
// written here, once the server has asked, and only for that server.
bool HttpClient::giveLogin(const QUrl& url, const HttpReply& refusal) {
  if (!authorization_.isEmpty() || !refusal.challenge.trimmed().toLower().startsWith("basic"))
    return false;
  if (user_.isEmpty()) throw ServerError("the server asks for a login: give --user NAME");
  QString password = passwordSource_();
  authorization_ = "Basic " + (user_.toUtf8() + ':' + password.toUtf8()).toBase64();
  loginOrigin_ = originOf(url);
  return true;
}

HttpReply HttpClient::send(const QByteArray& method, QUrl url, const QByteArray& body,
                           const Headers& headers) {
  for (int hop = 0;; ++hop) {
    checkUrl(url);
    HttpReply reply = sendOnce(method, url, body, headers);
    if (reply.status == 401 && giveLogin(url, reply)) reply = sendOnce(method, url, body, headers);
    if (reply.status == 401) throw ServerError("the server refused the login for " + shown(url));
    if (!isRedirect(reply.status)) return reply;
    if (hop == kMaxRedirects) throw ServerError("too many redirects from " + shown(url));
    url = reply.url;
  }
}

HttpReply HttpClient::sendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
                               const Headers& headers) {
  QNetworkRequest request(url);
  request.setTransferTimeout(kTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  if (!authorization_.isEmpty() && originOf(url) == loginOrigin_)
    request.setRawHeader("Authorization", authorization_);
  if (!extraCertificates_.isEmpty()) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extraCertificates_);
    request.setSslConfiguration(tls);
  }
  ++requests_;
  QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64 total) {
    if (received > kMaxReply || total > kMaxReply) {
      tooLarge = true;
      reply->abort();
    }
  });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (tooLarge) throw ReplyTooLarge("the reply from " + shown(url) + " is larger than 64 MiB");
  HttpReply out;
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (out.status == 0) {
    std::string why = reply->error() == QNetworkReply::OperationCanceledError
                          ? "no answer in 30 seconds"
                          : reply->errorString().toStdString();
    throw ServerError("cannot reach " + shown(url) + ": " + why);
  }
  out.body = reply->readAll();
  out.etag = reply->rawHeader("ETag");
  out.challenge = reply->rawHeader("WWW-Authenticate");
  out.url = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
  return out;
}

}  // namespace mirvane::carddav
