#include "carddav/http_client.h"

#include <QAuthenticator>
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

}  // namespace

HttpClient::HttpClient(QString user, PasswordSource password, const QString& caFile)
    : user_(std::move(user)), passwordSource_(std::move(password)) {
  if (!caFile.isEmpty()) {
    extraCertificates_ = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (extraCertificates_.isEmpty())
      throw ServerError("no PEM certificate in " + caFile.toStdString());
  }
  manager_.setAutoDeleteReplies(true);
  QObject::connect(&manager_, &QNetworkAccessManager::authenticationRequired,
                   [this](QNetworkReply* reply, QAuthenticator* auth) { answerLogin(reply, auth); });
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

// Qt asks again with the same reply when the login it gave was refused:
// giving none then ends the request with 401.
void HttpClient::answerLogin(QNetworkReply* reply, QAuthenticator* auth) {
  if (failure_ || reply->property("loginGiven").toBool()) return;
  reply->setProperty("loginGiven", true);
  try {
    if (user_.isEmpty()) throw ServerError("the server asks for a login: give --user NAME");
    if (!password_) password_ = passwordSource_();
    auth->setUser(user_);
    auth->setPassword(*password_);
  } catch (...) {
    failure_ = std::current_exception();
    reply->abort();
  }
}

HttpReply HttpClient::send(const QByteArray& method, QUrl url, const QByteArray& body,
                           const Headers& headers) {
  for (int hop = 0;; ++hop) {
    checkUrl(url);
    HttpReply reply = sendOnce(method, url, body, headers);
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
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (tooLarge) throw ServerError("the reply from " + shown(url) + " is larger than 64 MiB");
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
  out.url = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
  return out;
}

}  // namespace mirvane::carddav
