// One spelling for every URL and href (RFC 3986, section 6.2.2), so that a
// card a server lists once as "/book/%7ea@b.vcf" and once as
// "/book/~a%40b.vcf" is one card, never a new one.
#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace mirvane::carddav {

// The scheme and host in lower case, no default port, no dot segments, and
// every byte of the path that is not unreserved escaped in upper-case hex;
// a "/" escaped in a name stays escaped. Query and fragment are dropped.
QUrl normalUrl(const QUrl& url);

// `href`, as a reply from `base` gave it, resolved against `base` and
// spelled as above; an empty href is `base` itself.
QUrl resolvedHref(const QUrl& base, const std::string& href);

// The path of a URL in the one spelling, and the same ending in "/".
std::string pathOf(const QUrl& url);
std::string withSlash(std::string path);

// "scheme://host:port", the port always written.
QString originOf(const QUrl& url);

}  // namespace mirvane::carddav
