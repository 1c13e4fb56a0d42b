#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/figures.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot raise a window and says so at every show.
void quietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()"))) return;
  if (previousHandler)
    previousHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

// Besides Google Benchmark's flags, --figures=FILE names the file for the
// one-line figures.
int main(int argc, char** argv) {
  std::string figures = "figures.txt";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--figures=", 10) == 0)
      figures = std::filesystem::absolute(argv[i] + 10);  // the open command moves the cwd
    else
      argv[kept++] = argv[i];
  }
  argc = kept;

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(quietRaise);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  mirvane::FiguresReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.write(figures);
  benchmark::Shutdown();
  return 0;
}
