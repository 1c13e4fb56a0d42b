// Start-up shared by the program and the start-up benchmark.
#pragma once

class QApplication;
class QWidget;

namespace mirvane {

// Titles the application after its executable, names its desktop entry,
// gives it its icon and makes the window font its default font.
void setUpApplication(QApplication& app);

// Shows the window centred on its screen, never above or left of it, where
// the program places its windows: on Wayland the compositor does.
void showCentred(QWidget& window);

}  // namespace mirvane
