#include "sync/book_matching.h"

#include <array>

namespace mirvane::sync {
namespace {

// The fields that identify a renamed contact.
constexpr std::array<Field, 3> kIdentifying = {Field::Mobile, Field::Tel, Field::E_mail};

bool sameContact(const FieldTexts& record, const FieldTexts& synced) { return record == synced; }

bool sameName(const FieldTexts& record, const FieldTexts& synced) {
  return record[0] == synced[0];
}

bool renamed(const FieldTexts& record, const FieldTexts& synced) {
  for (Field field : kIdentifying) {
    const std::string& value = record[static_cast<std::size_t>(field)];
    if (!value.empty() && value == synced[static_cast<std::size_t>(field)]) return true;
  }
  return false;
}

using Test = bool (*)(const FieldTexts&, const FieldTexts&);

struct Matching {
  const std::vector<FieldTexts>& book;
  const std::vector<Entry>& entries;
  std::vector<std::optional<std::size_t>> recordOf;
  std::vector<bool> taken;

  bool open(std::size_t e) const { return entries[e].inBook && !recordOf[e]; }

  // Each free record takes the first free entry that passes.
  void pass(Test test) {
    for (std::size_t r = 0; r < book.size(); ++r) {
      for (std::size_t e = 0; e < entries.size() && !taken[r]; ++e)
        if (open(e) && test(book[r], entries[e].book)) link(r, e);
    }
  }

  // A rename counts only where one contact alone fits.
  void renames() {
    for (std::size_t r = 0; r < book.size(); ++r) {
      if (taken[r]) continue;
      std::optional<std::size_t> only;
      int fits = 0;
      for (std::size_t e = 0; e < entries.size(); ++e)
        if (open(e) && renamed(book[r], entries[e].book)) ++fits, only = e;
      if (fits == 1) link(r, *only);
    }
  }

  void link(std::size_t r, std::size_t e) {
    recordOf[e] = r;
    taken[r] = true;
  }
};

}  // namespace

std::vector<std::optional<std::size_t>> matchBook(const std::vector<FieldTexts>& book,
                                                  const std::vector<Entry>& entries) {
  Matching m{book, entries, std::vector<std::optional<std::size_t>>(entries.size()),
             std::vector<bool>(book.size())};
  m.pass(sameContact);
  m.pass(sameName);
  m.renames();
  return m.recordOf;
}

}  // namespace mirvane::sync
