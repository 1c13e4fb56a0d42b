#pragma once

#include <functional>

class QWidget;

namespace mirvane {

// The whole program: the application, the window, its centred show and the
// event loop until the window closes. `beforeShow`, when given, sees the
// window just before it is shown (the start-up benchmark stops after the
// first frame this way).
int runMirvane(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow = {});

}  // namespace mirvane
