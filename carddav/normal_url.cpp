#include "carddav/normal_url.h"

#include <QByteArrayList>

namespace mirvane::carddav {
namespace {

int defaultPort(const QString& scheme) { return scheme == "https" ? 443 : 80; }

// Each name decoded and escaped again: every spelling of it comes out alike.
QByteArray normalPath(const QByteArray& path) {
  QByteArrayList names = path.split('/');
  for (QByteArray& name : names) name = QByteArray::fromPercentEncoding(name).toPercentEncoding();
  return names.join('/');
}

}  // namespace

QUrl normalUrl(const QUrl& url) {
  QUrl path;
  path.setPath(QString::fromLatin1(normalPath(url.path(QUrl::FullyEncoded).toLatin1())),
               QUrl::StrictMode);
  // An absolute path resolved takes its dot segments out, as RFC 3986 does.
  QUrl out = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).resolved(path);
  if (out.port() == defaultPort(out.scheme())) out.setPort(-1);
  return out;
}

QUrl resolvedHref(const QUrl& base, const std::string& href) {
  return normalUrl(href.empty() ? base
                                : base.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href))));
}

std::string pathOf(const QUrl& url) { return normalUrl(url).path(QUrl::FullyEncoded).toStdString(); }

std::string withSlash(std::string path) { return path.ends_with('/') ? path : path + "/"; }

QString originOf(const QUrl& url) {
  return url.scheme().toLower() + "://" + url.host().toLower() + ":" +
         QString::number(url.port(defaultPort(url.scheme())));
}

}  // namespace mirvane::carddav
