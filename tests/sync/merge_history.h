// A history of the book's and the phone's edits and of runs of the merge,
// played in memory and checked against the contact model after every run
// that should settle, as tests/sync/history.py plays one against real
// servers. A step names what happens; its numbers choose among what the
// history then holds (a contact, a field, a side), so that any list of
// steps is a history and a shorter one is still one.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/sync/merge_model.h"
#include "tests/sync/merge_world.h"

namespace mirvane::sync::test {

enum class Act {
  Run,
  Settle,
  BookAdd,
  BookChange,
  BookDelete,
  BookRename,
  BookOldCut,
  PhoneAdd,
  PhoneChange,
  PhoneDelete,
  Conflict,
  MassDelete,
  PhoneRestore,
  CutRun,
  PhoneDuringRun,
  NotSentRun,
  UnreadableRun,
  CutState,
};

struct Step {
  Act act = Act::Run;
  unsigned pick = 0;    // which contact
  unsigned field = 0;   // which field
  unsigned choice = 0;  // which of the step's ways
};

std::ostream& operator<<(std::ostream& os, const Step& step);

class History {
 public:
  // What differs from the model, with the history as played, or nothing.
  std::optional<std::string> play(const std::vector<Step>& steps);

 private:
  struct Edit {
    std::string text;
    std::function<void()> apply;
  };
  using Maybe = std::optional<Edit>;

  Maybe step(const Step& s);
  void take(const Edit& edit);

  // Values
  std::string fresh(Field field, unsigned choice);
  FieldTexts freshContact(unsigned choice);
  Contact* pick(unsigned at, const std::function<bool(const Contact&)>& fits);
  std::optional<FieldTexts> changedValues(const FieldTexts& values, const Values& other,
                                          unsigned field, unsigned choice, bool phone);
  bool linkKept(const Contact& c, const FieldTexts& book, const Values& server) const;
  bool deleting() const;
  std::size_t total(Values Contact::*side) const;

  // The window's edits
  Maybe bookAdd(const Step& s);
  Maybe bookChange(const Step& s);
  Maybe bookDelete(const Step& s);
  Maybe bookRename(const Step& s);
  Maybe bookOldCut(const Step& s);
  Maybe bookRewrite(Contact* c, const std::optional<FieldTexts>& values, const char* kind);
  void bookChanged(int id, const Values& values);
  std::size_t recordAt(const std::string& name);

  // The phone's edits
  Maybe phoneAdd(const Step& s);
  Maybe phoneChange(const Step& s);
  Maybe phoneDelete(const Step& s, bool duringRun);
  Maybe phoneRestore(const Step& s);
  void phoneChanged(int id, const FieldTexts& values);
  std::string hrefOf(const Contact& c);
  Maybe conflict(const Step& s);
  Maybe massDelete(const Step& s);

  // Runs
  struct Options {
    Keep keep = Keep::Neither;
    bool force = false;
    Plan expected;
  };
  Options settleOptions(unsigned choice, bool afterFailure = false);
  Maybe run();
  Maybe settle(unsigned choice, bool afterFailure = false);
  Maybe cutRun(const Step& s);
  Maybe phoneDuringRun(const Step& s);
  Maybe notSentRun(const Step& s);
  Maybe unreadableRun(const Step& s);
  Maybe cutState();
  void leftAsItIs(const MergeResult& r, const std::string& href, const Values& book);
  MergeResult unchecked(const Options& o, const RunFaults& faults);
  void checkedRun(const Options& o);
  void checkRun(const Options& o, const MergeResult& r);
  void checkState();
  void checkQuiet();
  void checkNotes(const std::set<std::string>& noted);

  Contact& contact(int id);
  [[noreturn]] void fault(const std::string& text);

  World world_;
  std::vector<Contact> contacts_;
  std::set<int> held_;
  int counter_ = 0;
  bool withoutState_ = false;
  // Since the phone restored a backup, until a run: a card of the restore
  // that is not sent, or with new UIDs one that cannot be read or that the
  // phone changed, is no contact the merge finds again.
  bool restored_ = false;
  bool newUids_ = false;
  Keep keep_ = Keep::Neither;  // the side conflicts settle for, until a checked run
  std::vector<std::string> log_;
};

}  // namespace mirvane::sync::test
