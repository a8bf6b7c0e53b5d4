#pragma once
// Waiting on the window thread of a test, as the window thread waits: every
// wait dispatches its events (the runtime's own wait) and gives up at a
// deadline that only a hang misses. For the Qt-driven test programs.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/gui/gui_runtime.h"

namespace support {

// The visible top-level widget of the given type, or nullptr.
template <class Widget>
Widget* VisibleTopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible()) return found;
  }
  return nullptr;
}

// Dispatches the window thread's events until done() or the limit.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    gui::WaitWithMessagePump(5);
  }
  return true;
}

// Dispatches for a while, for checks that something does not happen.
inline void PumpFor(std::chrono::milliseconds time) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < time.count()) gui::WaitWithMessagePump(5);
}

// The widget once it is up, or nullptr when it never comes.
template <class Widget>
Widget* WaitForTopLevel(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  Widget* found = nullptr;
  PumpUntil([&] { return (found = VisibleTopLevel<Widget>()) != nullptr; }, limit);
  return found;
}

// Turns a hang into a failure: when a test is still running after the time
// given (a call that waits for a dialog nobody answers, or that never came
// up to be answered), it fails and closes every dialog that is up, so that
// the waiting call ends.
class HangGuard {
 public:
  explicit HangGuard(std::chrono::milliseconds limit) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
      ADD_FAILURE() << "the test hung; every open dialog is closed to end it";
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
      }
    });
    m_timer.start(static_cast<int>(limit.count()));
  }

 private:
  QTimer m_timer;
};

}  // namespace support
