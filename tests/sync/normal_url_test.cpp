/*
 * Tests resolvedHref, normalUrl, pathOf and originOf. Each href in kSpellings is resolved against
 * its base and must come out in one fully encoded spelling, and normalizing it must leave its path
 * as it was. Origins are compared by scheme, host case and effective port.
 */
#include "carddav/normal_url.h"

#include <gtest/gtest.h>

namespace mirvane::carddav {
namespace {

// One row: the base the href is resolved against, the href as written, and the expected result.
struct Spelling {
  const char* base;
  const char* href;
  const char* normal;  // the URL the href points to, in the one spelling
};

// Hrefs as servers and phones write them, each beside another spelling of
// the same card.
const Spelling kSpellings[] = {
    {"http://127.0.0.1:5232/anna/book/", "/anna/book/ivan@home.vcf",
     "http://127.0.0.1:5232/anna/book/ivan%40home.vcf"},
    {"http://127.0.0.1:5232/anna/book/", "/anna/book/ivan%40home.vcf",
     "http://127.0.0.1:5232/anna/book/ivan%40home.vcf"},
    {"http://127.0.0.1:5232/anna/book/", "/anna/book/%7eivan%3bhome.vcf",
     "http://127.0.0.1:5232/anna/book/~ivan%3Bhome.vcf"},
    {"http://127.0.0.1:5232/anna/book/", "/anna/book/J%c3%b6rg.vcf",
     "http://127.0.0.1:5232/anna/book/J%C3%B6rg.vcf"},
    {"http://127.0.0.1:5232/anna/book/", "/anna/book/Jörg Meier.vcf",
     "http://127.0.0.1:5232/anna/book/J%C3%B6rg%20Meier.vcf"},
    {"https://dav.example/anna/book/", "a%2Fb.vcf", "https://dav.example/anna/book/a%2Fb.vcf"},
    {"https://dav.example/anna/book/", "HTTPS://DAV.Example:443/anna/book/a.vcf",
     "https://dav.example/anna/book/a.vcf"},
    {"http://localhost:80/anna/book/", "./x/../%2E%2E/book/a.vcf",
     "http://localhost/anna/book/a.vcf"},
    {"http://127.0.0.1:5232/Anna/Book", "", "http://127.0.0.1:5232/Anna/Book"},
};

// The rows cover several spellings. An escaped unreserved character such as %7e is decoded, and
// other escapes get upper-case hex. Raw non-ASCII and spaces are UTF-8 encoded, while an escaped
// slash stays escaped. The default port and the case of the scheme and host are dropped, dot
// segments are removed, including escaped ones, and an empty href gives the base.
TEST(NormalUrl, SpellsEveryHrefOfOneCardAlike) {
  for (const Spelling& s : kSpellings) {
    QUrl url = resolvedHref(QUrl(QString::fromUtf8(s.base)), s.href);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), s.normal) << s.href;
    EXPECT_EQ(pathOf(url), pathOf(normalUrl(url))) << s.href;
  }
}

// 443 is the https default, so stating it or leaving it out gives the same origin, while a
// different port or scheme gives a different one.
TEST(NormalUrl, OriginsDifferByPortNotByCase) {
  EXPECT_EQ(originOf(QUrl("HTTPS://Dav.Example/a/")), originOf(QUrl("https://dav.example:443/b/")));
  EXPECT_NE(originOf(QUrl("http://127.0.0.1:5232/")), originOf(QUrl("http://127.0.0.1:5233/")));
  EXPECT_NE(originOf(QUrl("http://dav.example/")), originOf(QUrl("https://dav.example/")));
}

}  // namespace
}  // namespace mirvane::carddav
