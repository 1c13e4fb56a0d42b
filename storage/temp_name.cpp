#include "storage/temp_name.h"

#include <charconv>
#include <vector>

namespace mirvane {
namespace {

constexpr std::string_view kPrefix = ".mirvane.";
constexpr char kHex[] = "0123456789abcdef";

std::string hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unhex(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

template <typename Number>
std::optional<Number> number(std::string_view digits) {
  Number value{};
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t dot; (dot = text.find('.')) != std::string_view::npos;) {
    out.push_back(text.substr(0, dot));
    text.remove_prefix(dot + 1);
  }
  out.push_back(text);
  return out;
}

}  // namespace

TempMaker thisProcess(Env& env) {
  return {env.hostName(), env.bootId(), env.pidNamespace(), env.pid()};
}

std::string tempName(const TempMaker& maker, unsigned counter) {
  return std::string(kPrefix) + hex(maker.host) + "." + maker.bootId + "." +
         std::to_string(maker.pidNamespace) + "." + std::to_string(maker.pid) + "." +
         std::to_string(counter);
}

std::optional<TempMaker> parseTempName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::vector<std::string_view> parts = fields(name.substr(kPrefix.size()));
  if (parts.size() != 5) return std::nullopt;
  std::optional<std::string> host = unhex(parts[0]);
  auto pidNamespace = number<std::uint64_t>(parts[2]);
  auto pid = number<pid_t>(parts[3]);
  auto counter = number<unsigned>(parts[4]);
  if (!host || host->empty() || !pidNamespace || !pid || *pid <= 0 || !counter)
    return std::nullopt;
  TempMaker maker{*host, std::string(parts[1]), *pidNamespace, *pid};
  // Writing it back rejects every other spelling: leading zeros, signs,
  // upper-case digits, a boot id of the wrong form.
  if (maker.bootId.size() != 32 || !unhex(maker.bootId) || tempName(maker, *counter) != name)
    return std::nullopt;
  return maker;
}

}  // namespace mirvane
