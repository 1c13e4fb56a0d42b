// Contacts, cards and states for the sync engine's tests.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "exchange/card_patch.h"
#include "exchange/card_reading.h"
#include "sync/merge.h"

namespace mirvane::sync::test {

inline FieldTexts contact(std::string name, std::string mobile = "", std::string tel = "",
                          std::string email = "") {
  return {std::move(name), std::move(mobile), std::move(tel), std::move(email), "", ""};
}

inline ServerCard serverCard(const std::string& uid, const std::string& card,
                             const std::string& etag = "e1") {
  ServerCard read{.href = "/book/" + uid + ".vcf", .etag = etag, .uid = cardUid(card)};
  std::optional<CardReading> reading = readCard(card, &read.notes);
  if (!reading) return read;
  read.fields = reading->fields;
  read.whole = WholeCard{card, *reading};
  return read;
}

inline ServerCard serverCard(const std::string& uid, const FieldTexts& fields,
                             const std::string& etag = "e1") {
  return serverCard(uid, newCard(fields, uid), etag);
}

// A contact synced with the card's fields on both sides.
inline Entry synced(const ServerCard& card) {
  return {.href = card.href,
          .etag = card.etag,
          .uid = card.uid,
          .book = *card.fields,
          .server = *card.fields};
}

// Fresh UIDs "new-1", "new-2", ...
inline std::function<std::string()> counter() {
  return [n = 0]() mutable { return "new-" + std::to_string(++n); };
}

// A table row's test name: its description with the letters and digits kept.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (char c : std::string(info.param.what))
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
  }
};

inline MergeResult run(MergeInput in) {
  in.collectionPath = "/book/";
  return merge(in, counter());
}

}  // namespace mirvane::sync::test
