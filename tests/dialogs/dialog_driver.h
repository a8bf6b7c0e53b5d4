#pragma once
// Helpers for driving real dialogs: the test's main thread is the window
// thread and keeps dispatching while a call runs on another thread.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

#include "support/qt_waits.h"

using support::PumpUntil;
using support::VisibleTopLevel;
using support::WaitForTopLevel;

// A call made on a thread of its own, as the load worker makes it.
class WorkerCall {
 public:
  explicit WorkerCall(std::function<void()> call)
      : thread_([this, call = std::move(call)] {
          call();
          done_ = true;
        }) {}
  ~WorkerCall() {
    // A dialog that the test left open is cancelled, so that the call ends.
    if (!PumpUntil([this] { return done_.load(); })) {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
      }
      PumpUntil([this] { return done_.load(); });
    }
    thread_.join();
  }
  bool Done() const { return done_; }
  bool WaitDone() {
    return PumpUntil([this] { return done_.load(); });
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Counts the window thread's timer ticks: while a call on another thread
// waits for a person, the window thread keeps ticking.
class TickCounter {
 public:
  TickCounter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++ticks_; });
    timer_.start(10);
  }
  int Ticks() const { return ticks_; }

 private:
  int ticks_ = 0;
  QTimer timer_;
};

// Runs step every 10 ms on the window thread until it returns true. Being a
// timer, it runs inside a dialog's own event loop too, which is where a
// person's actions must happen.
class Steps {
 public:
  explicit Steps(std::function<bool()> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (busy_ || finished_) return;
      busy_ = true;
      finished_ = step_();
      busy_ = false;
      if (finished_) timer_.stop();
    });
    timer_.start(10);
  }
  bool Finished() const { return finished_; }

 private:
  std::function<bool()> step_;
  QTimer timer_;
  bool busy_ = false;
  bool finished_ = false;
};

// The button that accepts a dialog: Open, Save or OK.
inline QPushButton* AcceptButton(QDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (!buttons) return nullptr;
  for (auto role : {QDialogButtonBox::Open, QDialogButtonBox::Save, QDialogButtonBox::Ok}) {
    if (QPushButton* button = buttons->button(static_cast<QDialogButtonBox::StandardButton>(role))) return button;
  }
  return nullptr;
}

// What a person sees who presses the accept button: whether a box of the
// dialog's own asked or warned (answered with `answer`), and whether the
// dialog is still up afterwards, when it is then cancelled.
struct Accepted {
  bool boxCame = false;
  bool stayedOpen = false;
};

inline Accepted AcceptAndAnswer(QDialog& dialog, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  Accepted seen;
  QPushButton* accept = AcceptButton(dialog);
  if (!accept) {
    ADD_FAILURE() << "the dialog has no accept button";
    dialog.reject();
    return seen;
  }
  QTest::mouseClick(accept, Qt::LeftButton);
  if (auto* box = dialog.findChild<QMessageBox*>(); box && box->isVisible()) {
    seen.boxCame = true;
    if (QAbstractButton* button = box->button(answer)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      box->accept();
    }
  }
  seen.stayedOpen = dialog.isVisible();
  if (seen.stayedOpen) dialog.reject();
  return seen;
}
