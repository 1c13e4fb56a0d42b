// The reader of WebDAV's 207 Multi-Status replies (RFC 4918), as CardDAV
// servers send them for PROPFIND, sync-collection and addressbook-multiget.
// Only QtCore, so that it is tested and fuzzed apart from the network.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace mirvane::carddav {

struct DavResponse {
  std::string href;
  int status = 0;  // of the response itself (404: gone); 0 when it has propstats
  // Properties found with a 2xx status.
  std::string etag;
  std::string addressData;
  std::string displayName;
  std::string principal;  // current-user-principal
  std::string home;       // addressbook-home-set
  bool collection = false;
  bool addressBook = false;
  bool calendar = false;
  bool isPrincipal = false;
};

struct Multistatus {
  std::vector<DavResponse> responses;
  std::string syncToken;
};

// Throws ServerError for a text that is not a well-formed multistatus.
Multistatus readMultistatus(std::string_view xml);

// The same read as `xml` gives it, each response handed to `each` as soon
// as it ends and kept no longer; returns the sync token.
std::string readMultistatus(QIODevice& xml, const std::function<void(DavResponse)>& each);

}  // namespace mirvane::carddav
