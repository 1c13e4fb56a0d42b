#include "carddav/basic_challenge.h"

namespace mirvane::carddav {
namespace {

// Walks the auth-params of one challenge: name = token or quoted-string,
// separated by commas.
class Params {
 public:
  Params(const QByteArray& text, qsizetype at) : text_(text), at_(at) {}

  // The next parameter's name, lower case; "" at the end of the challenge,
  // where the next one's scheme starts.
  QByteArray name() {
    skip(" \t,");
    qsizetype start = at_;
    while (at_ < text_.size() && !QByteArray(" \t,=").contains(text_[at_])) ++at_;
    QByteArray name = text_.mid(start, at_ - start).toLower();
    skip(" \t");
    if (at_ == text_.size() || text_[at_] != '=') return {};
    ++at_;
    skip(" \t");
    return name;
  }

  std::string value() {
    std::string out;
    if (at_ < text_.size() && text_[at_] == '"') {
      for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
        if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
        out.push_back(text_[at_]);
      }
      ++at_;
      return out;
    }
    while (at_ < text_.size() && !QByteArray(" \t,").contains(text_[at_])) out.push_back(text_[at_++]);
    return out;
  }

 private:
  void skip(const char* chars) {
    while (at_ < text_.size() && QByteArray(chars).contains(text_[at_])) ++at_;
  }

  const QByteArray& text_;
  qsizetype at_;
};

}  // namespace

std::optional<std::string> basicRealm(const QByteArray& wwwAuthenticate) {
  QByteArray text = wwwAuthenticate.trimmed();
  constexpr qsizetype kScheme = 5;  // "Basic"
  if (text.left(kScheme).toLower() != "basic" ||
      (text.size() > kScheme && !QByteArray(" \t,").contains(text[kScheme])))
    return std::nullopt;
  Params params(text, kScheme);
  for (QByteArray name = params.name(); !name.isEmpty(); name = params.name()) {
    std::string value = params.value();
    if (name == "realm") return value;
  }
  return "";
}

}  // namespace mirvane::carddav
