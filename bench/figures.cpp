#include "bench/figures.h"

#include <cmath>
#include <fstream>

namespace mirvane {

void FiguresReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.aggregate_name != "median" || run.error_occurred) continue;
    long long value = std::llround(run.GetAdjustedRealTime());
    lines_.push_back(run.run_name.function_name + "_" + benchmark::GetTimeUnitString(run.time_unit) +
                     " " + std::to_string(value));
  }
}

void FiguresReporter::write(const std::string& path) const {
  std::ofstream out(path);
  for (const std::string& line : lines_) out << line << '\n';
}

}  // namespace mirvane
