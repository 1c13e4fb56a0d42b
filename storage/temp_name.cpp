#include "storage/temp_name.h"

#include <random>

namespace mirvane {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;
// What keeps ".", the dot and the letters within the system's limit of
// 255 bytes for a name.
constexpr std::size_t kNameKept = 255 - 2 - kRandomLetters;

}  // namespace

std::string tempName(const std::string& name) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string temp = ".";
  temp.append(name, 0, kNameKept).append(".");
  for (std::size_t i = 0; i < kRandomLetters; ++i) temp.push_back(kLetters[letter(random)]);
  return temp;
}

}  // namespace mirvane
