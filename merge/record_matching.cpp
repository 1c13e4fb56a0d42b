#include "merge/record_matching.h"

#include <array>

namespace mirvane {
namespace {

// The fields that identify a renamed contact.
constexpr std::array<Field, 3> kIdentifying = {Field::Mobile, Field::Tel, Field::E_mail};

bool sameContact(const FieldTexts& record, const FieldTexts& base) { return record == base; }

bool sameName(const FieldTexts& record, const FieldTexts& base) {
  return record[Field::Name] == base[Field::Name];
}

using Test = bool (*)(const FieldTexts&, const FieldTexts&);

struct Matching {
  const std::vector<FieldTexts>& records;
  const std::vector<const FieldTexts*>& bases;
  std::vector<std::optional<std::size_t>> recordOf;
  std::vector<bool> taken;

  bool open(std::size_t b) const { return bases[b] && !recordOf[b]; }

  // Each free record takes the first free base that passes.
  void pass(Test test) {
    for (std::size_t r = 0; r < records.size(); ++r) {
      for (std::size_t b = 0; b < bases.size() && !taken[r]; ++b)
        if (open(b) && test(records[r], *bases[b])) link(r, b);
    }
  }

  // A rename counts only where one contact alone fits.
  void renames() {
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (taken[r]) continue;
      std::optional<std::size_t> only;
      int fits = 0;
      for (std::size_t b = 0; b < bases.size(); ++b)
        if (open(b) && sharesNumberOrMail(records[r], *bases[b])) ++fits, only = b;
      if (fits == 1) link(r, *only);
    }
  }

  void link(std::size_t r, std::size_t b) {
    recordOf[b] = r;
    taken[r] = true;
  }
};

}  // namespace

bool sharesNumberOrMail(const FieldTexts& a, const FieldTexts& b) {
  for (Field field : kIdentifying) {
    if (!a[field].empty() && a[field] == b[field]) return true;
  }
  return false;
}

std::vector<std::optional<std::size_t>> matchRecords(const std::vector<FieldTexts>& records,
                                                     const std::vector<const FieldTexts*>& bases) {
  Matching m{records, bases, std::vector<std::optional<std::size_t>>(bases.size()),
             std::vector<bool>(records.size())};
  m.pass(sameContact);
  m.pass(sameName);
  m.renames();
  return m.recordOf;
}

}  // namespace mirvane
