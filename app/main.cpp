#include <QApplication>

#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/tform1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mirvane::setUpApplication(app);
  mirvane::QtDialogs dialogs;
  mirvane::TForm1 Form1(dialogs);
  mirvane::showCentred(Form1);
  return app.exec();
}
