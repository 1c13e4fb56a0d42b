#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>

#include "storage/io_error.h"
#include "storage/safe_file.h"

namespace mirvane::sync {
namespace {

constexpr std::string_view kMagic = "mirvane-sync state";
constexpr std::string_view kVersion = "1";
constexpr std::array<std::string_view, 6> kSettings = {"url",   "collection", "user",
                                                       "password-command", "ca-file", "token"};
// A state is read into memory whole; a larger file is not one of ours.
constexpr std::size_t kMaxStateSize = 256u << 20;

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

std::optional<Entry> readEntry(Lines& lines) {
  auto head = lines.next("contact", 4);
  if (!head || ((*head)[3] != "0" && (*head)[3] != "1")) return std::nullopt;
  Entry entry{(*head)[0], (*head)[1], (*head)[2], (*head)[3] == "1", {}, {}, {}};
  if (!readFields(lines, "book", entry.book) || !readFields(lines, "server", entry.server))
    return std::nullopt;
  auto card = lines.next("card", 1);
  if (!card) return std::nullopt;
  entry.card = std::move(card->front());
  return entry;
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
  for (const Entry& e : state.entries) {
    putLine(out, "contact", {e.href, e.etag, e.uid, e.inBook ? "1" : "0"});
    putLine(out, "book", fieldViews(e.book));
    putLine(out, "server", fieldViews(e.server));
    putLine(out, "card", {e.card});
  }
  return out;
}

std::optional<SyncState> decodeState(std::string_view text) {
  Lines lines(text);
  auto magic = lines.next(kMagic, 1);
  if (!magic || magic->front() != kVersion) return std::nullopt;
  SyncState state;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    auto value = lines.next(kSettings[i], 1);
    if (!value) return std::nullopt;
    *settings(state)[i] = std::move(value->front());
  }
  while (!lines.atEnd()) {
    auto entry = readEntry(lines);
    if (!entry) return std::nullopt;
    state.entries.push_back(std::move(*entry));
  }
  return state;
}

std::string statePath(const std::string& bookPath) { return bookPath + ".sync"; }

std::optional<SyncState> loadState(const std::string& path, bool* unreadable) {
  *unreadable = false;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *unreadable = access(path.c_str(), F_OK) == 0;
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::optional<SyncState> state;
  if (text.str().size() <= kMaxStateSize) state = decodeState(text.str());
  *unreadable = !state;
  return state;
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
