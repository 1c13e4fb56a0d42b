#pragma once

#include <string>

namespace mirvane {

// A new folder inside `parent`, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// True when `folder` lives in memory, where flushing to disk costs nothing.
bool inMemory(const std::string& folder);

// The memory file system that stands in for "no flush to disk".
constexpr const char* kMemoryFolder = "/dev/shm";

}  // namespace mirvane
