// Prints the usual console report and keeps one line per benchmark: its
// name, its time unit and the median real time over its repetitions, as
// "open_full_us 180".
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace mirvane {

class FiguresReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // Writes the kept lines to `path`.
  void write(const std::string& path) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace mirvane
