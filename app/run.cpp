#include "app/run.h"

#include <QApplication>

#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/tform1.h"

namespace mirvane {

int runMirvane(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow) {
  QApplication app(argc, argv);
  setUpApplication(app);
  QtDialogs dialogs;
  TForm1 Form1(dialogs);
  if (beforeShow) beforeShow(Form1);
  showCentred(Form1);
  return app.exec();
}

}  // namespace mirvane
