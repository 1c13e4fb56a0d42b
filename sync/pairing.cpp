/*
 * Pairs book records and state entries with server cards. matchBook first links the state entries
 * of contacts in the book to records. Each such entry then takes the card at its href, or, where
 * that href is gone, a fresh card that looks like the same contact made again. Records that no
 * entry took are then paired by name with cards that no entry took. Links keeps each record and
 * each card in one link at most, and a name with open records and open cards both left over gets a
 * warning.
 */
#include "sync/pairing.h"

#include <functional>
#include <map>
#include <set>

#include "merge/record_matching.h"

namespace mirvane::sync {
namespace {

// Links between two lists, each item linked once at most.
class Links {
 public:
  using Fits = std::function<bool(std::size_t left, std::size_t right)>;

  // There is one optional right per left and one flag per right, and every one starts open.
  Links(std::size_t lefts, std::size_t rights) : rightOf_(lefts), taken_(rights) {}

  // Each open left takes the first open right that fits.
  void first(const Fits& fits) {
    // Greedy in index order: left 0 takes its first fitting open right, and later lefts see only
    // the rights still open. The inner loop stops as soon as left l is linked.
    for (std::size_t l = 0; l < rightOf_.size(); ++l)
      for (std::size_t r = 0; r < taken_.size() && !rightOf_[l]; ++r)
        if (!taken_[r] && fits(l, r)) link(l, r);
  }

  // A left and a right that fit each other and no other open one: look-alikes
  // are never linked by a guess.
  void only(const Fits& fits) {
    // Left 0 fitting rights 1 and 2 gets no link. Left 0 fitting only right 1 also gets no link if
    // open left 3 fits right 1 too. Links made earlier in the loop close items and so narrow the
    // later checks.
    for (std::size_t l = 0; l < rightOf_.size(); ++l) {
      if (rightOf_[l]) continue;
      auto r = theOnly(taken_.size(), [&](std::size_t r) { return !taken_[r] && fits(l, r); });
      auto back =
          r ? theOnly(rightOf_.size(), [&](std::size_t k) { return !rightOf_[k] && fits(k, *r); })
            : std::nullopt;
      // back == l is true only when r exists and l is the only open left that fits r; a missing r
      // leaves back empty, which never equals l.
      if (back == l) link(l, *r);
    }
  }

  std::optional<std::size_t> rightOf(std::size_t l) const { return rightOf_[l]; }
  bool taken(std::size_t r) const { return taken_[r]; }

 private:
  // The one index below `n` that passes, if exactly one does.
  template <typename Passes>
  static std::optional<std::size_t> theOnly(std::size_t n, Passes passes) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < n; ++i) {
      if (!passes(i)) continue;
      // A second index that passes ends the search with no answer.
      if (found) return std::nullopt;
      found = i;
    }
    return found;
  }

  void link(std::size_t l, std::size_t r) {
    rightOf_[l] = r;
    taken_[r] = true;
  }

  std::vector<std::optional<std::size_t>> rightOf_;
  std::vector<bool> taken_;
};

const std::string& nameOf(const FieldTexts& fields) { return fields[Field::Name]; }

// The same contact made again at another href: by its UID, else by its
// fields unchanged, else by its name and a number or e-mail.
void findMoves(const std::vector<const Entry*>& gone, const std::vector<const ServerCard*>& fresh,
               Links& links) {
  // Each test runs only over the entries and cards the stricter test before it left open. An empty
  // UID never matches.
  links.only([&](std::size_t e, std::size_t c) {
    return !fresh[c]->uid.empty() && fresh[c]->uid == gone[e]->uid;
  });
  // This compares an optional with a value, so a card without fields never equals the entry's
  // fields.
  links.only([&](std::size_t e, std::size_t c) { return fresh[c]->fields == gone[e]->server; });
  links.only([&](std::size_t e, std::size_t c) {
    const auto& fields = fresh[c]->fields;
    return fields && nameOf(*fields) == nameOf(gone[e]->server) &&
           sharesNumberOrMail(*fields, gone[e]->server);
  });
}

// Records and cards that the state does not tie, by name.
void findByName(const std::vector<FieldTexts>& book, const std::vector<std::size_t>& records,
                const std::vector<const ServerCard*>& cards, Links& links) {
  // The fields are dereferenced without a check, so only cards with fields may be passed in.
  auto fields = [&](std::size_t c) -> const FieldTexts& { return *cards[c]->fields; };
  auto sameName = [&](std::size_t r, std::size_t c) {
    return nameOf(book[records[r]]) == nameOf(fields(c));
  };
  // Records identical to a card are linked greedily first, since any identical copy gives the same
  // pair. Name plus a shared number or e-mail comes next, then the name alone, and both of those
  // need a one-to-one fit.
  links.first([&](std::size_t r, std::size_t c) { return book[records[r]] == fields(c); });
  links.only([&](std::size_t r, std::size_t c) {
    return sameName(r, c) && sharesNumberOrMail(book[records[r]], fields(c));
  });
  links.only(sameName);
}

std::string lookAlikes(const std::string& name, int inBook, int onServer) {
  return "contacts named " + quotedText(name) + " cannot be told apart by a number or e-mail (" +
         std::to_string(inBook) + " in the book, " + std::to_string(onServer) +
         " on the server): none is paired, and each side gets the other's";
}

class Pairer {
 public:
  explicit Pairer(const MergeInput& in) : in_(in) {}

  // matchBook must run before pairEntries, which fills recordTaken_ and free_, and pairByName
  // relies on both.
  Pairing run() {
    BookMatches matches = matchBook(in_);
    entries_ = std::move(matches.entries);
    pairEntries(matches.recordOf);
    pairByName();
    out_.unpaired = free_;
    return std::move(out_);
  }

 private:
  void pairEntries(const std::vector<std::optional<std::size_t>>& recordOf) {
    std::map<std::string, const ServerCard*> cardAt;
    for (const ServerCard& card : in_.server) cardAt[card.href] = &card;
    std::set<std::string> known, linked;
    for (const Entry& entry : in_.entries) known.insert(entry.href);
    // Fresh cards are those at an href no state entry holds. Gone entries are entries of book
    // contacts whose href the server no longer lists.
    std::vector<const ServerCard*> fresh;
    for (const ServerCard& card : in_.server)
      if (!known.count(card.href)) fresh.push_back(&card);
    std::vector<const Entry*> gone;
    for (const Entry* entry : entries_)
      if (!cardAt.count(entry->href)) gone.push_back(entry);
    Links moves(gone.size(), fresh.size());
    findMoves(gone, fresh, moves);
    std::map<const Entry*, const ServerCard*> movedTo;
    for (std::size_t e = 0; e < gone.size(); ++e)
      if (auto c = moves.rightOf(e)) movedTo[gone[e]] = fresh[*c];

    recordTaken_.assign(in_.book.size(), false);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      auto at = cardAt.find(entries_[e]->href);
      auto moved = movedTo.find(entries_[e]);
      // A card at the entry's own href wins over a move. With neither, the pair has no card, and
      // the pair is kept even without a record.
      const ServerCard* card = at != cardAt.end()       ? at->second
                               : moved != movedTo.end() ? moved->second
                                                        : nullptr;
      out_.pairs.push_back({entries_[e], recordOf[e], card});
      if (recordOf[e]) recordTaken_[*recordOf[e]] = true;
      if (card) linked.insert(card->href);
    }
    // free_ keeps the cards in the server's order.
    for (const ServerCard& card : in_.server)
      if (!linked.count(card.href)) free_.push_back(&card);
  }

  void pairByName() {
    std::vector<std::size_t> records;
    for (std::size_t r = 0; r < in_.book.size(); ++r)
      if (!recordTaken_[r]) records.push_back(r);
    std::vector<const ServerCard*> named;
    // Cards without fields are not paired by name, but they stay in free_ and so end up unpaired.
    for (const ServerCard* card : free_)
      if (card->fields) named.push_back(card);
    Links links(records.size(), named.size());
    findByName(in_.book, records, named, links);
    std::map<std::string, std::pair<int, int>> left;  // name -> open records, open cards
    for (std::size_t r = 0; r < records.size(); ++r) {
      std::optional<std::size_t> c = links.rightOf(r);
      // Every open record gets a pair, with no card where nothing linked to it. A linked card
      // leaves free_ so it is not also unpaired.
      out_.pairs.push_back({nullptr, records[r], c ? named[*c] : nullptr});
      if (c) std::erase(free_, named[*c]);
      if (!c) ++left[nameOf(in_.book[records[r]])].first;
    }
    for (std::size_t c = 0; c < named.size(); ++c)
      if (!links.taken(c)) ++left[nameOf(*named[c]->fields)].second;
    // Two book records and one card with the same name and no shared number all stay unlinked,
    // which gives counts (2, 1) and one warning.
    for (const auto& [name, open] : left)
      if (open.first > 0 && open.second > 0)
        out_.warnings.push_back(lookAlikes(name, open.first, open.second));
  }

  const MergeInput& in_;
  std::vector<const Entry*> entries_;  // those of contacts in the book
  std::vector<bool> recordTaken_;
  std::vector<const ServerCard*> free_;  // cards no entry took
  Pairing out_;
};

}  // namespace

Pairing pairUp(const MergeInput& in) { return Pairer(in).run(); }

// Only entries whose contact is in the book take part. recordOf is indexed like matches.entries,
// which pairEntries relies on.
BookMatches matchBook(const MergeInput& in) {
  BookMatches matches;
  for (const Entry& entry : in.entries)
    if (entry.inBook) matches.entries.push_back(&entry);
  std::vector<const FieldTexts*> bases;
  for (const Entry* entry : matches.entries) bases.push_back(&entry->book);
  matches.recordOf = matchRecords(in.book, bases);
  return matches;
}

}  // namespace mirvane::sync
