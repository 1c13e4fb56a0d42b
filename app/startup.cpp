#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/mirvane_icon.xpm"
#include "app/title.h"

namespace mirvane {

void setUpApplication(QApplication& app) {
  app.setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
  // The desktop entry's name: Wayland compositors take it as the app id to
  // find the entry and its icon. X11's WM_CLASS keeps the executable's name.
  app.setDesktopFileName(QStringLiteral("io.github.mirvane.Mirvane"));
  app.setStyle(QStringLiteral("windows"));
  // The window font as everyone's default: a line edit lays out its text in
  // the default font before it takes its own, and a default of another
  // size would load a font for that alone.
  app.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  app.setWindowIcon(QIcon(QPixmap(mirvane_icon_xpm)));
}

void showCentred(QWidget& window) {
  // A Wayland compositor places windows itself; a client cannot.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    window.show();
    return;
  }
  QRect screen = window.screen()->availableGeometry();
  int left = screen.x() + (screen.width() - window.width()) / 2;
  int top = screen.y() + (screen.height() - window.height()) / 2;
  window.move(std::max(left, 0), std::max(top, 0));
  window.show();
}

}  // namespace mirvane
