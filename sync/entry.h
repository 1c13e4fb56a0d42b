// One contact as the last sync left it on both sides. No card: the sync
// fetches a card when it has to patch it, so the state stays small
// whatever photos the cards hold.
#pragma once

#include <string>

#include "exchange/record.h"

namespace mirvane::sync {

struct Entry {
  std::string href;  // the card's path on the server
  std::string etag;  // empty when not known for sure: the card is read again
  std::string uid;
  bool inBook = true;  // false: a card left on the server only, the book being full
  FieldTexts book;     // the fields as the book held them
  FieldTexts server;   // the fields as read from the card

  friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace mirvane::sync
