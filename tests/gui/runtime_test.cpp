// The runtime's session: exit list, loop end, waits, OLE.
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <string>
#include <thread>
#include <vector>

#include "gui/session.h"
#include "gui/test_form.h"
#include "platform/gui/gui_runtime.h"
#include "platform/gui/window_thread.h"

namespace {

// Records the order in which the loop and the exit handlers ran; SetUp clears it.
std::vector<std::string> g_trace;
bool g_callsFailedAtExit = false;

void ExitA() {
  g_trace.push_back("A");
  // Tries a window-thread call during exit and stores whether it failed.
  g_callsFailedAtExit = !window_thread::Call([] {});
}
void ExitB() { g_trace.push_back("B"); }

class RuntimeTest : public SessionTest {
 protected:
  void SetUp() override { g_trace.clear(); }
};

TEST_F(RuntimeTest, ExitListRunsOnceInRegistrationOrderAfterTheLoop) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  gui::AtExit(ExitA);
  gui::AtExit(ExitB);
  // A repeated registration is ignored, so A runs only once.
  gui::AtExit(ExitA);  // listed already: adds nothing
  // Runs once the loop starts: it records "loop", then closes the only window, which ends the
  // loop.
  QTimer::singleShot(0, [&] {
    g_trace.push_back("loop");
    w.window.Close();
  });
  TestRuntime().RunMessageLoop();
  // The exit handlers run after the loop, once each, in registration order.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"loop", "A", "B"}));
  EXPECT_TRUE(g_callsFailedAtExit) << "window calls must fail once the loop has ended";
  TestRuntime().ShutDown();  // a second shut-down runs nothing again
  EXPECT_EQ(g_trace.size(), 3u);
}

TEST_F(RuntimeTest, LoopEndsWithTheLastLoadedWindowOnly) {
  TestWindow first, second;
  ASSERT_TRUE(first.Load(TestForm()));
  ASSERT_TRUE(second.Load(TestForm()));
  // Closing one of two windows does not start quitting; only closing the last loaded window ends
  // the loop.
  first.window.Close();
  EXPECT_FALSE(gui::IsQuitting());
  EXPECT_FALSE(first.window.Exists());
  EXPECT_TRUE(second.window.Exists());
  QTimer::singleShot(0, [&] { second.window.Close(); });
  TestRuntime().RunMessageLoop();  // returns: the test would hang otherwise
  EXPECT_TRUE(gui::IsQuitting());
}

TEST_F(RuntimeTest, ShutDownDestroysWindowsStillLoadedAndEndsOle) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  EXPECT_TRUE(gui::IsOleInitialized());
  TestRuntime().ShutDown();
  EXPECT_FALSE(w.window.Exists());
  EXPECT_FALSE(gui::IsOleInitialized());
  // Restart brings OLE back and clears the quitting state, so later tests find a working runtime.
  TestRuntime().Restart();
  EXPECT_TRUE(gui::IsOleInitialized());
  EXPECT_FALSE(gui::IsQuitting());
}

TEST_F(RuntimeTest, OleCountsPerThread) {
  // S_FALSE means OLE was already initialized on this thread. The matching OleUninitialize only
  // undoes this extra initialization, so OLE stays initialized.
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);  // the runtime did the first
  OleUninitialize();
  EXPECT_TRUE(gui::IsOleInitialized());
}

TEST(WaitWithMessagePump, ZeroOrLessReturnsWithoutDispatching) {
  for (int ms : {0, -1, -1000}) {
    bool ran = false;
    // Queued, so the lambda runs only when messages are dispatched. Zero or negative waits must
    // return without dispatching, and ProcessPendingMessages then runs it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    gui::WaitWithMessagePump(ms);
    EXPECT_FALSE(ran) << ms;
    gui::ProcessPendingMessages();
    EXPECT_TRUE(ran) << ms;
  }
}

TEST(WaitWithMessagePump, DispatchesWhileWaitingAndLastsAtLeastTheTime) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // A 10 ms timer during a 150 ms wait must tick at least twice, and the wait must last longer
  // than 150 ms.
  timer.start(10);
  const DWORD start = GetTickCount();
  gui::WaitWithMessagePump(150);
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GT(elapsed, 150u);
  EXPECT_GE(ticks, 2) << "the wait must keep dispatching";
}

TEST_F(RuntimeTest, ClosingTheWindowEndsAWaitEarly) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  // Closing the window after 20 ms must end a 60000 ms wait well within 30000 ms, leaving the
  // runtime quitting.
  QTimer::singleShot(20, [&] { w.window.Close(); });
  const DWORD start = GetTickCount();
  gui::WaitWithMessagePump(60000);
  EXPECT_TRUE(gui::IsQuitting());
  EXPECT_LT(GetTickCount() - start, 30000u) << "a closed window must not keep the wait going";
}

TEST(Runtime, LoadingFromAnotherThreadOrAfterShutDownFails) {
  TestWindow w;
  bool loaded = true;
  // Loading from another thread fails; loading after ShutDown fails as well, and Restart restores
  // the runtime.
  std::thread([&] { loaded = gui::LoadWindow(TestForm(), w.window, {&w.drop, &w.timer, &w.button, &w.box}); })
      .join();
  EXPECT_FALSE(loaded);
  TestRuntime().ShutDown();
  EXPECT_FALSE(w.Load(TestForm()));
  TestRuntime().Restart();
}

TEST(Runtime, ComponentsThatDoNotMatchTheFormLoadNothing) {
  gui::Window window;
  gui::Timer timer;
  gui::Button button;
  gui::EditBox box;
  gui::DropTarget drop;
  gui::WindowForm form = TestForm();
  EXPECT_FALSE(gui::LoadWindow(form, window, {&drop, &timer, &button}));          // too few
  // Three components are too few, and four with the box and button swapped have the wrong kinds;
  // either way the window keeps a null handle.
  EXPECT_FALSE(gui::LoadWindow(form, window, {&drop, &timer, &box, &button}));    // wrong kinds
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST(Runtime, ProgramFolderIsTheTestProgramsFolder) {
  Text folder = gui::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The folder is non-empty, has no trailing slash and contains "tests".
  EXPECT_NE(folder.back(), '/');
  EXPECT_NE(folder.find("tests"), Text::npos) << folder;
}

}  // namespace
