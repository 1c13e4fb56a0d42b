#include "sync/session.h"

#include <QUuid>
#include <filesystem>
#include <ostream>

#include "carddav/address_book.h"
#include "carddav/server_error.h"
#include "exchange/book_records.h"
#include "merge/saved_meanwhile.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"
#include "sync/book_side.h"
#include "sync/change_report.h"
#include "sync/password.h"
#include "sync/run_lock.h"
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
    throw cli::UsageError(o.book + " is kept in step with " + state.url + ", not " + *o.url +
                          "; to move it there, remove " + statePath(o.book) + " and give " +
                          *o.url + " again with --user, --password-command and --ca-file as on "
                          "the first run: contacts are then matched by name and nothing is deleted");
  if (!saved && !o.url) throw cli::UsageError("the first run needs the address book's URL");
  if (o.url) state.url = *o.url;
  if (o.user) state.user = *o.user;
  if (o.passwordCommand) state.passwordCommand = *o.passwordCommand;
  // Later runs may start in another folder.
  if (o.caFile) state.caFile = std::filesystem::absolute(*o.caFile).string();
  return state;
}

// Runs without a terminal (the systemd units) can only use a stored
// password command; a user who typed the password is told how to store one.
void adviseCommand(const std::string& user, std::ostream& err) {
  std::string keyring = "service mirvane-sync user " + user;
  err << kPrefix << "the password was asked on the terminal; runs without one (the systemd "
      << "units) need a password command: keep the password with `secret-tool store "
      << "--label=mirvane-sync " << keyring << "` and run once with --password-command "
      << "\"secret-tool lookup " << keyring << "\" to store the command\n";
}

// The password, had before the run takes the book, so that a keyring that
// waits to be unlocked, or a user typing, never holds it. Nothing without a
// login, or without a terminal to ask on.
std::optional<QString> passwordAhead(const SyncState& state, std::ostream& err) {
  if (state.user.empty()) return std::nullopt;
  if (!state.passwordCommand.empty())
    return passwordFromCommand(QString::fromStdString(state.passwordCommand), kPasswordCommandLimit);
  std::optional<QString> typed =
      passwordFromTerminal(QString::fromStdString("Password for " + state.user + ": "));
  if (typed) adviseCommand(state.user, err);
  return typed;
}

// Asked only when the login goes: in answer to the server's challenge, or
// where an earlier run's was.
carddav::PasswordSource passwordSource(const std::optional<QString>& password) {
  return [password] {
    if (!password) throw ServerError("no terminal to ask the password on: give --password-command CMD");
    return *password;
  };
}

class Session {
 public:
  Session(const SyncOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err), statePath_(statePath(options.book)) {}

  int run() {
    checkFolder(options_.book);
    std::optional<QString> password = passwordAhead(settings(), err_);
    RunLock lock(options_.book, err_);
    StateFile file = readState();
    if (file.broken)
      err_ << kPrefix << statePath_
           << " is not whole: contacts are matched by name and nothing is deleted\n";
    saved_ = file.broken ? std::nullopt : file.state;
    SyncState state = settle(options_, file.state);
    book_ = loadBook(options_.book);
    carddav::HttpClient http(QString::fromStdString(state.user), passwordSource(password),
                             QString::fromStdString(state.caFile));
    http.allowLogin(QUrl(QString::fromStdString(state.url)));
    http.expectChallenges(state.challenges);
    carddav::AddressBook dav(http, addressBook(http, state));
    for (int round = 0; round < kRounds; ++round) {
      std::optional<int> status = syncRound(http, dav, state);
      if (status) return *status;
    }
    err_ << kPrefix << "the cards or the book kept changing during the run; run it again\n";
    return kServerUnusable;
  }

 private:
  // The run's settings, before it takes the book: a URL that would be
  // refused is refused before the password is asked for.
  SyncState settings() {
    SyncState state = settle(options_, readState().state);
    carddav::HttpClient::checkUrl(QUrl(QString::fromStdString(state.url)));
    return state;
  }

  // A state that a newer program wrote is left to it.
  StateFile readState() {
    StateFile file = loadState(statePath_);
    if (file.newerVersion)
      throw BookUnusable(statePath_ + " was written by a newer mirvane-sync, in state version " +
                         std::to_string(file.newerVersion) + "; this one reads version " +
                         std::to_string(kStateVersion) + " and earlier, and left it as it is");
    return file;
  }

  // The address book the state keeps, else the one found from the URL; the
  // state keeps only one that the login may go to, else the next run looks
  // for it again.
  QUrl addressBook(carddav::HttpClient& http, SyncState& state) {
    QUrl kept(QString::fromStdString(state.collection));
    if (!state.collection.empty()) {
      http.allowLogin(kept);
      return kept;
    }
    std::vector<std::string> others;
    QUrl found = carddav::findAddressBook(http, QUrl(QString::fromStdString(state.url)), others);
    for (const std::string& other : others)
      err_ << kPrefix << "also on the server, not synced: " << other << "\n";
    if (http.mayLogIn(found)) state.collection = found.toString(QUrl::FullyEncoded).toStdString();
    return found;
  }

  // Said once: from then on the state keeps where the address book is.
  void keepMove(const carddav::AddressBook& dav, SyncState& next) {
    std::optional<QUrl> moved = dav.movedForGood();
    if (!moved) return;
    std::string url = moved->toString(QUrl::FullyEncoded).toStdString();
    if (url == next.collection) return;
    err_ << kPrefix << "the address book has moved for good to " << url << "\n";
    next.collection = url;
  }

  // The exit status, or nothing when a card or the book changed meanwhile.
  std::optional<int> syncRound(const carddav::HttpClient& http, carddav::AddressBook& dav,
                               SyncState& state) {
    SyncState next = state;
    const std::vector<FieldTexts> book = recordsOf(book_.book);
    ServerListing listing = serverCards(dav, state, book);
    keepMove(dav, next);
    next.challenges = http.challenges();
    MergeResult result = merge({book, state.entries, std::move(listing.cards), dav.path(),
                                options_.prefer, options_.forceDelete},
                               newUid);
    warn(result);
    int status = result.asks() ? kAsks : result.listAgain() ? kServerUnusable : kInStep;
    if (options_.dryRun) {
      printChanges(result, true, tally_, out_);
      printSummary(result, true, tally_, out_);
      return status;
    }
    next.entries = result.entries;
    RunEnd end{state.token, listing.token, result.listAgain(), result.writes, false};
    try {
      WritesDone done = applyWrites(dav, result.writes, next);
      for (const std::string& line : done.keptOtherwise) err_ << kPrefix << line << "\n";
      end.allWritten = !done.readAgain;
      next.token = tokenToKeep(dav, end, next);
    } catch (const ServerError&) {
      next.token = tokenToKeep(dav, end, next);
      save(result.book, next);
      printChanges(result, false, tally_, out_);
      throw;
    }
    bool savedMeanwhile = save(result.book, next);
    printChanges(result, false, tally_, out_);
    out_.flush();
    state = next;
    if (!end.allWritten || savedMeanwhile) return std::nullopt;
    printSummary(result, false, tally_, out_);
    return status;
  }

  void warn(const MergeResult& result) {
    for (const std::string& warning : result.warnings) err_ << kPrefix << warning << "\n";
    printHeld(result, kPrefix, err_);
  }

  // The book first: a run stopped between the two saves is finished by the
  // next, which finds the same values on both sides. True when another
  // program saved the book during the run: its changes are merged in, and
  // another round takes them to the server.
  bool save(const std::vector<FieldTexts>& records, const SyncState& state) {
    std::optional<BookFile> now = changedSince(book_, options_.book);
    PhoneBook book = bookFromUtf8(now ? mergedWith(*now, records) : records);
    BookImage image = encodeBook(book);
    if (!book_.exists || image != book_.image) {
      book_.stamp = storeBook(book, options_.book);
      book_ = {book, image, book_.stamp, true};
    }
    if (saved_ != state) {
      try {
        saveState(state, statePath_);
      } catch (const IoError& error) {
        throw BookUnusable(statePath_ + ": " + ioErrorText(error.kind(), error.systemError()));
      }
      saved_ = state;
    }
    return now.has_value();
  }

  // The run's book merged with what another program saved meanwhile.
  std::vector<FieldTexts> mergedWith(const BookFile& now, const std::vector<FieldTexts>& ours) {
    err_ << kPrefix << options_.book << " was saved by another program during the run; merged\n";
    BookMerge m = mergeSavedMeanwhile(
        {.base = recordsOf(book_.book), .ours = ours, .theirs = recordsOf(now.book)}, Saver::Sync);
    if (m.book.size() > static_cast<std::size_t>(kSlotCount))
      throw BookUnusable(options_.book + " was saved by another program during the run, and the two "
                         "together hold more than 100 contacts; it was left as that program saved it");
    return m.book;
  }

  const SyncOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::string statePath_;
  std::optional<SyncState> saved_;
  BookFile book_;
  Tally tally_;
};

}  // namespace

int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err) {
  try {
    return Session(options, out, err).run();
  } catch (const cli::UsageError& e) {
    cli::reportUsageError(kProgram, e, err);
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
