#include "carddav/multistatus.h"

#include <QXmlStreamReader>

#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// "HTTP/1.1 404 Not Found" -> 404; 0 for anything else.
int statusCode(const QString& line) {
  QStringList parts = line.simplified().split(' ');
  return parts.size() >= 2 ? parts[1].toInt() : 0;
}

class Reader {
 public:
  explicit Reader(std::string_view xml)
      : xml_(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()))) {}

  Multistatus read() {
    if (!xml_.readNextStartElement() || !is(kDav, "multistatus")) fail();
    while (xml_.readNextStartElement()) {
      if (is(kDav, "response")) {
        out_.responses.push_back(response());
      } else if (is(kDav, "sync-token")) {
        out_.syncToken = text();
      } else {
        xml_.skipCurrentElement();
      }
    }
    if (xml_.hasError()) fail();
    return out_;
  }

 private:
  bool is(const QString& ns, const char* name) const {
    return xml_.namespaceUri() == ns && xml_.name() == QLatin1String(name);
  }

  std::string text() { return xml_.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString(); }

  [[noreturn]] void fail() {
    throw ServerError("the server's reply cannot be read" +
                      (xml_.hasError() ? ": " + xml_.errorString().toStdString() : std::string()));
  }

  DavResponse response() {
    DavResponse r;
    while (xml_.readNextStartElement()) {
      if (is(kDav, "href")) {
        r.href = text();
      } else if (is(kDav, "status")) {
        r.status = statusCode(QString::fromStdString(text()));
      } else if (is(kDav, "propstat")) {
        propstat(r);
      } else {
        xml_.skipCurrentElement();
      }
    }
    if (r.href.empty()) fail();
    return r;
  }

  // The properties count only where their propstat says 2xx.
  void propstat(DavResponse& r) {
    DavResponse found;
    int status = 0;
    while (xml_.readNextStartElement()) {
      if (is(kDav, "prop")) {
        props(found);
      } else if (is(kDav, "status")) {
        status = statusCode(QString::fromStdString(text()));
      } else {
        xml_.skipCurrentElement();
      }
    }
    if (status < 200 || status > 299) return;
    r.etag = found.etag.empty() ? r.etag : found.etag;
    r.addressData = found.addressData.empty() ? r.addressData : found.addressData;
    r.displayName = found.displayName.empty() ? r.displayName : found.displayName;
    r.principal = found.principal.empty() ? r.principal : found.principal;
    r.home = found.home.empty() ? r.home : found.home;
    r.collection = r.collection || found.collection;
    r.addressBook = r.addressBook || found.addressBook;
    r.calendar = r.calendar || found.calendar;
    r.isPrincipal = r.isPrincipal || found.isPrincipal;
  }

  void props(DavResponse& r) {
    while (xml_.readNextStartElement()) {
      if (is(kDav, "getetag")) {
        r.etag = text();
      } else if (is(kCardDav, "address-data")) {
        r.addressData = xml_.readElementText().toStdString();
      } else if (is(kDav, "displayname")) {
        r.displayName = text();
      } else if (is(kDav, "current-user-principal")) {
        r.principal = innerHref();
      } else if (is(kCardDav, "addressbook-home-set")) {
        r.home = innerHref();
      } else if (is(kDav, "resourcetype")) {
        resourceType(r);
      } else {
        xml_.skipCurrentElement();
      }
    }
  }

  std::string innerHref() {
    std::string href;
    while (xml_.readNextStartElement()) {
      if (is(kDav, "href") && href.empty()) {
        href = text();
      } else {
        xml_.skipCurrentElement();
      }
    }
    return href;
  }

  void resourceType(DavResponse& r) {
    while (xml_.readNextStartElement()) {
      r.collection = r.collection || is(kDav, "collection");
      r.addressBook = r.addressBook || is(kCardDav, "addressbook");
      r.calendar = r.calendar || is(kCalDav, "calendar");
      r.isPrincipal = r.isPrincipal || is(kDav, "principal");
      xml_.skipCurrentElement();
    }
  }

  QXmlStreamReader xml_;
  Multistatus out_;
};

}  // namespace

Multistatus readMultistatus(std::string_view xml) { return Reader(xml).read(); }

}  // namespace mirvane::carddav
