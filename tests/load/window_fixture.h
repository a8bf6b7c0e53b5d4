#pragma once
// The window as a person uses it, for the load tests: the real window with
// its handlers, the real worker thread, timer and dialogs; waits that give
// up at a deadline that only a hang misses.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

#include "app/globals.h"
#include "app/load_control.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gui/session.h"
#include "platform/core/codepage.h"
#include "platform/core/thread.h"
#include "platform/core/thread_testing.h"
#include "platform/gui/qt/gui_handle.h"
#include "support/current_directory.h"
#include "support/person.h"
#include "support/qt_waits.h"

namespace load_test {

using namespace std::chrono_literals;
using support::PumpFor;
using support::PumpUntil;
using support::VisibleTopLevel;

// Where the timer itself is not what a test is about: the load's end is
// waited for, and a tick is called at once to tidy up after it.
template <typename Done>
bool LoadEndsAndTheTickTidies(Done done) {
  if (!PumpUntil([&] { return done() && (!g_workerThread || IsThreadRunning(g_workerThread) != 1); })) return false;
  OnTimerTick();  // no tick waits now: a waiting one would have held the pump
  return g_workerThread == nullptr;
}

class LoadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    ASSERT_TRUE(window_.Load());
    frame_ = gui::WidgetOf(window_.Handle());
    ASSERT_NE(frame_, nullptr);
  }

  void TearDown() override {
    StopWorkerForExit();
    ReleaseGlobals();
    NewSession();
    thread_layer::EndProcessExitForTests();
    EXPECT_EQ(VisibleTopLevel<QDialog>(), nullptr) << "no dialog outlives its session";
  }

  QPushButton* Button(const char* name) {
    return frame_->findChild<QPushButton*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
  }
  void ClickLoad() { QTest::mouseClick(Button("按钮1"), Qt::LeftButton); }
  void ClickPause() { Button("按钮2")->click(); }  // hidden: no mouse can reach it
  Text Box() { return window_.编辑框2.Content(); }
  Text PauseCaption() { return window_.按钮2.Caption(); }
  static bool Tidied() { return g_workerThread == nullptr; }

  support::KeepCurrentDirectory keepDirectory_;
  support::HangGuard hangGuard_{std::chrono::seconds(60)};
  MainWindow window_;
  QWidget* frame_ = nullptr;
};


}  // namespace load_test
