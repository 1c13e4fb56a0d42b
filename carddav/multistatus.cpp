/*
 * Parses a 207 Multi-Status body with QXmlStreamReader into DavResponse values, from a whole
 * string or from a device read in 64 KiB pieces whenever the parser runs short. read() checks the
 * root is DAV: multistatus, hands each response to the caller as it closes and keeps the sync
 * token; each helper below it descends one level and returns at its element's end. Elements match
 * by namespace URI and local name, so any prefix works, and unknown ones are skipped whole. Every
 * token comes through next(), which lets a partly arrived document go on.
 */
#include "carddav/multistatus.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include "carddav/server_error.h"

namespace mirvane::carddav {
namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// "HTTP/1.1 404 Not Found" -> 404; 0 for anything else.
int statusCode(const QString& line) {
  // Whitespace is collapsed first, so "HTTP/1.1  200 OK" still gives 200; a second word that is no
  // number gives 0.
  QStringList parts = line.simplified().split(' ');
  return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Qt's reader is fed as the text arrives: where it runs out before the
// end, it is given more and goes on. Its readElementText() and the like
// cannot go on after running out, so the few used are written here.
class Reader {
 public:
  // A string holds the whole document, so arriving_ stays null and more() never feeds anything.
  explicit Reader(std::string_view xml)
      : xml_(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()))) {}
  explicit Reader(QIODevice& xml) : arriving_(&xml) {}

  // The sync token.
  std::string read(const std::function<void(DavResponse)>& each) {
    std::string syncToken;
    if (!nextStartElement() || !is(kDav, "multistatus")) fail();
    while (nextStartElement()) {
      if (is(kDav, "response")) {
        each(response());
      } else if (is(kDav, "sync-token")) {
        syncToken = text();
      } else {
        skipElement();
      }
    }
    // A nextStartElement() that stopped on a parse error rather than at </multistatus> is reported
    // here; of several sync tokens the last wins.
    if (xml_.hasError()) fail();
    return syncToken;
  }

 private:
  QXmlStreamReader::TokenType next() {
    for (;;) {
      QXmlStreamReader::TokenType token = xml_.readNext();
      // Only running out of input is retried, after more() feeds another piece, and the parser
      // resumes where it stopped; any other error, or no input left, comes back as Invalid.
      if (token != QXmlStreamReader::Invalid ||
          xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || !more())
        return token;
    }
  }

  bool more() {
    if (!arriving_) return false;
    QByteArray piece = arriving_->read(kPiece);
    // An empty piece is the end of the body: ArrivingBody gives one at the real end and when a
    // part overran.
    if (piece.isEmpty()) return false;
    xml_.addData(piece);
    return true;
  }

  // False at the end of the element the reader is in.
  bool nextStartElement() {
    for (;;) {
      // Text, comments and the like are passed over; Invalid also ends, leaving the error for
      // read() to report.
      switch (next()) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Invalid: return false;
        default: break;
      }
    }
  }

  void skipElement() {
    // Depth starts at 1 because the reader stands on the element's start tag; the loop ends after
    // its matching end tag.
    for (int depth = 1; depth > 0;) {
      switch (next()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Invalid: return;
        default: break;
      }
    }
  }

  // The text of the element the reader is at, its children's included.
  QString elementText() {
    QString text;
    for (int depth = 1; depth > 0;) {
      switch (next()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference: text += xml_.text(); break;
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        // On a parse error the text so far is returned and the error stays set for read().
        case QXmlStreamReader::Invalid: return text;
        default: break;
      }
    }
    return text;
  }

  bool is(const QString& ns, const char* name) const {
    // The local name only: the prefix the server chose does not matter.
    return xml_.namespaceUri() == ns && xml_.name() == QLatin1String(name);
  }

  std::string text() { return elementText().trimmed().toStdString(); }

  [[noreturn]] void fail() {
    throw ServerError("the server's reply cannot be read" +
                      (xml_.hasError() ? ": " + xml_.errorString().toStdString() : std::string()));
  }

  DavResponse response() {
    DavResponse r;
    while (nextStartElement()) {
      if (is(kDav, "href")) {
        r.href = text();
      } else if (is(kDav, "status")) {
        r.status = statusCode(QString::fromStdString(text()));
      } else if (is(kDav, "propstat")) {
        propstat(r);
      } else {
        skipElement();
      }
    }
    // A response without an href fails the whole read, not only that response.
    if (r.href.empty()) fail();
    return r;
  }

  // The properties count only where their propstat says 2xx.
  void propstat(DavResponse& r) {
    DavResponse found;
    int status = 0;
    while (nextStartElement()) {
      if (is(kDav, "prop")) {
        props(found);
      } else if (is(kDav, "status")) {
        status = statusCode(QString::fromStdString(text()));
      } else {
        skipElement();
      }
    }
    // A propstat with 404 lists the properties the server lacks, so its values are dropped; of two
    // 2xx propstats, the later's non-empty strings win and the flags add up.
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
    while (nextStartElement()) {
      if (is(kDav, "getetag")) {
        r.etag = text();
      } else if (is(kCardDav, "address-data")) {
        // Not trimmed, unlike the other values, so the card keeps its text as sent.
        r.addressData = elementText().toStdString();
      } else if (is(kDav, "displayname")) {
        r.displayName = text();
      } else if (is(kDav, "current-user-principal")) {
        r.principal = innerHref();
      } else if (is(kCardDav, "addressbook-home-set")) {
        r.home = innerHref();
      } else if (is(kDav, "resourcetype")) {
        resourceType(r);
      } else {
        skipElement();
      }
    }
  }

  std::string innerHref() {
    std::string href;
    while (nextStartElement()) {
      // Only the first href counts; any further one is skipped.
      if (is(kDav, "href") && href.empty()) {
        href = text();
      } else {
        skipElement();
      }
    }
    return href;
  }

  void resourceType(DavResponse& r) {
    while (nextStartElement()) {
      // Each child of resourcetype may set a flag, then is skipped whole with whatever it holds.
      r.collection = r.collection || is(kDav, "collection");
      r.addressBook = r.addressBook || is(kCardDav, "addressbook");
      r.calendar = r.calendar || is(kCalDav, "calendar");
      r.isPrincipal = r.isPrincipal || is(kDav, "principal");
      skipElement();
    }
  }

  static constexpr qint64 kPiece = 64 << 10;

  QXmlStreamReader xml_;
  QIODevice* arriving_ = nullptr;
};

}  // namespace

Multistatus readMultistatus(std::string_view xml) {
  Multistatus out;
  // Every response is kept, for a text already held whole.
  out.syncToken = Reader(xml).read([&](DavResponse r) { out.responses.push_back(std::move(r)); });
  return out;
}

std::string readMultistatus(QIODevice& xml, const std::function<void(DavResponse)>& each) {
  return Reader(xml).read(each);
}

}  // namespace mirvane::carddav
