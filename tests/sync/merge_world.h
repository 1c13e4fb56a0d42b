// The book, the server's address book and the state, kept in memory, and a
// run of the merge as mirvane-sync makes it: the book the merge gives is
// stored, and its writes go to the server with their preconditions, each
// write's entry joining the state as it went.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/merge.h"
#include "sync/patch_forecast.h"

namespace mirvane::sync::test {

// A card as the run lists it: read from its text and kept whole where the
// forecast says, or listed and not sent where there is no text. Every card
// of these tests is made here.
ServerCard listedCard(const std::string& href, const std::string& etag,
                      const std::optional<std::string>& text, const PatchForecast& forecast);

struct StoredCard {
  std::string text;
  std::string etag;
};

// What goes wrong in a run.
struct RunFaults {
  std::string notSent;                 // the href of a card listed but not sent
  std::optional<std::size_t> cutAt;    // the server fails from this write on
  std::optional<std::size_t> refused;  // this write alone is refused with 412
  std::function<void()> beforeWrites;  // the phone, between the listing and the writes
};

class World {
 public:
  static constexpr const char* kCollection = "/book/";

  std::vector<FieldTexts> book;              // as the book file holds the records
  std::map<std::string, StoredCard> server;  // by href
  std::vector<Entry> state;

  std::string newEtag() { return std::to_string(++etags_); }
  void put(const std::string& href, std::string text) {
    server[href] = {std::move(text), newEtag()};
  }

  MergeResult run(Prefer prefer, bool forceDelete, const RunFaults& faults = {});

 private:
  bool write(const Write& w);
  Entry readBack(Entry entry, const Write& w) const;

  int etags_ = 0;
  int uids_ = 0;
};

}  // namespace mirvane::sync::test
