#include "app/run.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <iostream>

#include "app/command_line.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/tform1.h"

namespace mirvane {
namespace {

constexpr const char* kProgram = "mirvane";

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

int runMirvane(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow) {
  app::CommandLine line;
  try {
    line = app::parseCommandLine(argumentsOf(argc, argv));
  } catch (const cli::UsageError& error) {
    cli::reportUsageError(kProgram, error, std::cerr);
    return cli::kBadUsage;
  }
  if (line.request != cli::Request::Run) {
    cli::answer(line.request, kProgram, app::kUsage, std::cout);
    return 0;
  }
  QApplication app(argc, argv);
  setUpApplication(app);
  QtDialogs dialogs;
  TForm1 Form1(dialogs);
  if (beforeShow) beforeShow(Form1);
  showCentred(Form1);
  if (!line.file.empty()) {
    // Once the window is up, so that a box the open shows has its window.
    QString file = QFile::decodeName(QByteArray::fromStdString(line.file));
    QTimer::singleShot(0, &Form1, [&Form1, file] { Form1.openFile(file); });
  }
  return app.exec();
}

}  // namespace mirvane
