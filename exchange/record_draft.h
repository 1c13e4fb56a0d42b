// What a reader gathers of one contact before it becomes a record. Both
// readers fill a draft, so one set of rules chooses among values, builds
// a name from its parts and names a contact that has no name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/record.h"

namespace mirvane {

// What stands in for a missing name, before its e-mail and numbers.
enum class StandIn { Organization, Nickname };

class RecordDraft {
 public:
  explicit RecordDraft(int line) : line_(line) {}
  int line() const { return line_; }

  // A blank value counts for nothing. The lowest rank wins its field, the
  // first of equal ranks; an e-mail without "@" loses to one with it.
  // The others are dropped with a warning. "mailto:" leaves an e-mail,
  // "tel:" a number.
  void offer(Field field, std::string_view value, int rank, int line);

  // A name from its parts, given name first as the services show it;
  // used when no whole name is offered.
  void offerNameParts(std::string_view given, std::string_view middle, std::string_view family,
                      int rank, int line);

  // The first one offered of each kind is kept.
  void offerStandIn(StandIn kind, std::string_view value);

  // "tel:" leaves it, as it leaves a number offered.
  void addOtherNumber(OtherNumber number);

  // A warning about the contact; its label goes before the text.
  void note(int line, std::string text);

  // The record, and the warnings about it, each led by its label.
  Record finish(int ordinal, std::vector<Warning>& warnings);

 private:
  struct Candidate {
    std::string value;
    int rank;
    int line;
  };

  static void add(std::vector<Candidate>& to, std::string text, int rank, int line);
  static const Candidate* best(Field field, const std::vector<Candidate>& all);
  // The kept one, nothing for none; the others are noted as dropped.
  const Candidate* choose(Field field, const std::vector<Candidate>& all);
  std::string standInName(const Record& record);

  int line_;
  std::array<std::vector<Candidate>, kFieldCount> candidates_;
  std::vector<Candidate> namesFromParts_;
  std::array<std::string, 2> standIns_;
  std::vector<OtherNumber> otherNumbers_;
  std::vector<Warning> notes_;  // without the contact's label
};

// Gives the sink the warnings about a contact, then its record.
void deliver(ReadSink& sink, Record record, std::vector<Warning>& warnings);

}  // namespace mirvane
