// Acts on a modal dialog as soon as it is up, from the event loop that
// the dialog runs; a dialog that never comes up fails the test instead
// of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace mirvane {

template <typename Dialog>
void whenModalIsUp(std::function<void(Dialog&)> act) {
  auto timer = new QTimer;
  int tries = 0;
  QObject::connect(timer, &QTimer::timeout, [=]() mutable {
    auto dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog && ++tries < 500) return;
    if (dialog)
      act(*dialog);
    else
      ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " came up";
    timer->stop();
    timer->deleteLater();
  });
  timer->start(10);
}

}  // namespace mirvane
