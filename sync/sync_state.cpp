#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>

#include "storage/io_error.h"
#include "storage/safe_file.h"
#include "storage/whole_file.h"

namespace mirvane::sync {
namespace {

constexpr std::string_view kMagic = "mirvane-sync state";
const std::string kVersion = std::to_string(kStateVersion);
constexpr std::string_view kCardVersion = "1";  // the one that kept whole cards
constexpr std::string_view kEndVersion = "2";   // the first with an end, before challenges
constexpr std::array<std::string_view, 6> kSettings = {"url",   "collection", "user",
                                                       "password-command", "ca-file", "token"};
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

void putLine(std::string& out, std::string_view key, const std::vector<std::string_view>& values) {
  out += key;
  for (std::string_view value : values) out.append("\t").append(escaped(value));
  out += "\n";
}

std::vector<std::string_view> fieldViews(const FieldTexts& fields) {
  return {fields.begin(), fields.end()};
}

// The state's lines, each split at its tabs, values unescaped.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool atEnd() const { return text_.empty(); }
  bool startsWith(std::string_view prefix) const { return text_.starts_with(prefix); }

  // The values of the next line if its key is `key` and it has `count`.
  std::optional<std::vector<std::string>> next(std::string_view key, std::size_t count) {
    std::size_t end = text_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + 1);
    std::vector<std::string> values;
    std::size_t tab = line.find('\t');
    if (line.substr(0, tab) != key) return std::nullopt;
    while (tab != std::string_view::npos) {
      std::size_t start = tab + 1;
      tab = line.find('\t', start);
      auto value = unescaped(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    if (values.size() != count) return std::nullopt;
    return values;
  }

 private:
  std::string_view text_;
};

bool readFields(Lines& lines, std::string_view key, FieldTexts& fields) {
  auto values = lines.next(key, kFieldCount);
  if (!values) return false;
  std::copy(values->begin(), values->end(), fields.begin());
  return true;
}

std::optional<Entry> readEntry(Lines& lines, bool withCard) {
  auto head = lines.next("contact", 4);
  if (!head || ((*head)[3] != "0" && (*head)[3] != "1")) return std::nullopt;
  Entry entry{.href = (*head)[0], .etag = (*head)[1], .uid = (*head)[2], .inBook = (*head)[3] == "1"};
  if (!readFields(lines, "book", entry.book) || !readFields(lines, "server", entry.server))
    return std::nullopt;
  if (withCard && !lines.next("card", 1)) return std::nullopt;
  return entry;
}

std::optional<std::size_t> count(const std::string& text) {
  std::size_t n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// The settings in the order of kSettings.
template <typename State>
auto settings(State& s) {
  return std::array{&s.url, &s.collection, &s.user, &s.passwordCommand, &s.caFile, &s.token};
}

}  // namespace

std::string encodeState(const SyncState& state) {
  std::string out;
  putLine(out, kMagic, {kVersion});
  for (std::size_t i = 0; i < kSettings.size(); ++i) putLine(out, kSettings[i], {*settings(state)[i]});
  for (const carddav::Challenge& c : state.challenges)
    putLine(out, "challenge", {c.origin, c.realm});
  for (const Entry& e : state.entries) {
    putLine(out, "contact", {e.href, e.etag, e.uid, e.inBook ? "1" : "0"});
    putLine(out, "book", fieldViews(e.book));
    putLine(out, "server", fieldViews(e.server));
  }
  putLine(out, "end", {std::to_string(state.entries.size())});
  return out;
}

namespace {

// The settings, with the version they were written in.
std::optional<SyncState> readSettings(Lines& lines, std::string& version) {
  auto magic = lines.next(kMagic, 1);
  if (!magic) return std::nullopt;
  version = magic->front();
  if (version != kVersion && version != kEndVersion && version != kCardVersion) return std::nullopt;
  SyncState state;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    auto value = lines.next(kSettings[i], 1);
    if (!value) return std::nullopt;
    *settings(state)[i] = std::move(value->front());
  }
  return state;
}

std::optional<SyncState> readChallenges(Lines& lines, SyncState state, std::string_view version) {
  if (version != kVersion) return state;
  while (lines.startsWith("challenge\t")) {
    auto values = lines.next("challenge", 2);
    if (!values) return std::nullopt;
    state.challenges.push_back({std::move((*values)[0]), std::move((*values)[1])});
  }
  return state;
}

std::optional<SyncState> readContacts(Lines& lines, SyncState state, std::string_view version) {
  if (version == kCardVersion) {
    while (!lines.atEnd()) {
      auto entry = readEntry(lines, true);
      if (!entry) return std::nullopt;
      state.entries.push_back(std::move(*entry));
    }
    return state;
  }
  while (lines.startsWith("contact\t")) {
    auto entry = readEntry(lines, false);
    if (!entry) return std::nullopt;
    state.entries.push_back(std::move(*entry));
  }
  auto end = lines.next("end", 1);
  if (!end || count(end->front()) != state.entries.size() || !lines.atEnd()) return std::nullopt;
  return state;
}

// The version the first line names, where it names one past this program's.
std::size_t newerVersion(std::string_view text) {
  std::string_view head = text.substr(0, text.find('\n'));
  if (!head.starts_with(kMagic) || !head.substr(kMagic.size()).starts_with('\t')) return 0;
  head.remove_prefix(kMagic.size() + 1);
  std::size_t version = count(std::string(head.substr(0, head.find('\t')))).value_or(0);
  return version > kStateVersion ? version : 0;
}

}  // namespace

std::optional<SyncState> decodeState(std::string_view text) {
  Lines lines(text);
  std::string version;
  std::optional<SyncState> state = readSettings(lines, version);
  if (state) state = readChallenges(lines, std::move(*state), version);
  if (!state) return std::nullopt;
  return readContacts(lines, std::move(*state), version);
}

std::string statePath(const std::string& bookPath) { return bookPath + ".sync"; }

StateFile loadState(const std::string& path, Env& env) {
  std::string text;
  try {
    text = readWholeFile(path, env);
  } catch (const IoError& error) {
    bool missing = error.kind() == IoKind::FileNotFound || error.kind() == IoKind::InvalidFilename;
    return {std::nullopt, !missing};
  }
  if (std::size_t version = newerVersion(text)) return {std::nullopt, false, version};
  if (std::optional<SyncState> state = decodeState(text)) return {std::move(state), false};
  Lines lines(text);
  std::string version;
  std::optional<SyncState> settings = readSettings(lines, version);
  if (settings) settings->token.clear();
  return {std::move(settings), true};
}

void saveState(const SyncState& state, const std::string& path) {
  // The safe save keeps the mode of the file it replaces: a new state
  // starts as an empty file that only its owner may read.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
  } else if (errno != EEXIST) {
    throwErrno();
  }
  replaceFile(path, encodeState(state));
}

}  // namespace mirvane::sync
