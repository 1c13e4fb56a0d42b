#include "sync/session.h"

#include <QUuid>
#include <filesystem>
#include <ostream>

#include "carddav/address_book.h"
#include "carddav/server_error.h"
#include "exchange/book_records.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "sync/book_side.h"
#include "sync/change_report.h"
#include "sync/password.h"
#include "sync/server_side.h"
#include "sync/sync_state.h"

namespace mirvane::sync {
namespace {

using carddav::ServerError;

// A card that changes under the run is fetched and merged again, a few
// times at most.
constexpr int kRounds = 3;

constexpr const char* kPrefix = "mirvane-sync: ";

std::string newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// The state on disk, with this run's settings. The book stays in step with
// the address book of its first run.
SyncState settle(const SyncOptions& o, const std::optional<SyncState>& saved) {
  SyncState state = saved.value_or(SyncState{});
  if (saved && o.url && *o.url != state.url)
    throw BadUsage(o.book + " is kept in step with " + state.url + ", not " + *o.url);
  if (!saved && !o.url) throw BadUsage("the first run needs the address book's URL");
  if (o.url) state.url = *o.url;
  if (o.user) state.user = *o.user;
  if (o.passwordCommand) state.passwordCommand = *o.passwordCommand;
  // Later runs may start in another folder.
  if (o.caFile) state.caFile = std::filesystem::absolute(*o.caFile).string();
  return state;
}

carddav::PasswordSource passwordOf(const SyncState& state) {
  QString command = QString::fromStdString(state.passwordCommand);
  QString prompt = QString::fromStdString("Password for " + state.user + ": ");
  return [command, prompt] {
    return command.isEmpty() ? passwordFromTerminal(prompt) : passwordFromCommand(command);
  };
}

class Session {
 public:
  Session(const SyncOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err), statePath_(statePath(options.book)) {}

  int run() {
    bool unreadable = false;
    saved_ = loadState(statePath_, &unreadable);
    if (unreadable)
      err_ << kPrefix << statePath_
           << " cannot be read: contacts are matched by name and nothing is deleted\n";
    SyncState state = settle(options_, saved_);
    carddav::HttpClient::checkUrl(QUrl(QString::fromStdString(state.url)));
    bookMissing_ = !std::filesystem::exists(options_.book);
    book_ = loadBook(options_.book);
    carddav::HttpClient http(QString::fromStdString(state.user), passwordOf(state),
                             QString::fromStdString(state.caFile));
    if (state.collection.empty()) state.collection = find(http, state.url);
    carddav::AddressBook dav(http, QUrl(QString::fromStdString(state.collection)));
    for (int round = 0; round < kRounds; ++round) {
      std::optional<int> status = syncRound(dav, state);
      if (status) return *status;
    }
    err_ << kPrefix << "cards kept changing on the server during the run; run it again\n";
    return kServerUnusable;
  }

 private:
  std::string find(carddav::HttpClient& http, const std::string& url) {
    std::vector<std::string> others;
    QUrl found = carddav::findAddressBook(http, QUrl(QString::fromStdString(url)), others);
    for (const std::string& other : others)
      err_ << kPrefix << "also on the server, not synced: " << other << "\n";
    return found.toString(QUrl::FullyEncoded).toStdString();
  }

  // The exit status, or nothing when a card changed meanwhile.
  std::optional<int> syncRound(carddav::AddressBook& dav, SyncState& state) {
    SyncState next = state;
    MergeInput in{bookRecords(book_), state.entries, serverCards(dav, state, next.token),
                  dav.path(), options_.prefer, options_.forceDelete};
    MergeResult result = merge(in, newUid);
    report(result);
    int status = result.held.empty() ? kInStep : kAsks;
    if (options_.dryRun) {
      printSummary(result, true, out_);
      return status;
    }
    next.entries = result.entries;
    std::string listed = next.token;
    if (!result.writes.empty()) next.token.clear();
    bool changedMeanwhile = false;
    try {
      changedMeanwhile = applyWrites(dav, result.writes, next);
      if (!changedMeanwhile && !result.writes.empty())
        next.token = tokenAfterWrites(dav, listed, result.writes, next);
    } catch (const ServerError&) {
      save(result.book, next);
      throw;
    }
    save(result.book, next);
    state = next;
    if (changedMeanwhile) return std::nullopt;
    printSummary(result, false, out_);
    return status;
  }

  void report(const MergeResult& result) {
    printChanges(result, out_);
    out_.flush();
    for (const std::string& warning : result.warnings) err_ << kPrefix << warning << "\n";
    for (const std::string& held : result.held) err_ << kPrefix << held << "\n";
  }

  // The book first: a run stopped between the two saves is finished by the
  // next, which finds the same values on both sides.
  void save(const std::vector<FieldTexts>& records, const SyncState& state) {
    PhoneBook book = bookFromUtf8(records);
    if (bookMissing_ || encodeBook(book) != encodeBook(book_)) {
      storeBook(book, options_.book);
      book_ = book;
      bookMissing_ = false;
    }
    if (saved_ == state) return;
    try {
      saveState(state, statePath_);
    } catch (const IoError& error) {
      throw BookUnusable(statePath_ + ": " + ioErrorText(error.kind(), error.systemError()));
    }
    saved_ = state;
  }

  const SyncOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::string statePath_;
  std::optional<SyncState> saved_;
  PhoneBook book_;
  bool bookMissing_ = false;  // the first run makes the book, even an empty one
};

}  // namespace

int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err) {
  try {
    return Session(options, out, err).run();
  } catch (const BadUsage& e) {
    err << kPrefix << e.what() << "; see --help\n";
    return kBadUsage;
  } catch (const BookUnusable& e) {
    err << kPrefix << e.what() << "\n";
    return kBookUnusable;
  } catch (const ServerError& e) {
    err << kPrefix << e.what() << "\n";
    return kServerUnusable;
  }
}

}  // namespace mirvane::sync
