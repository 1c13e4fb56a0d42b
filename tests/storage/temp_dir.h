// A fresh folder under the system's temporary folder, removed with
// everything in it, read-only parts included, when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mirvane {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // The names in the folder, sorted; hidden ones included.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

}  // namespace mirvane
