/*
 * Runs the Qt application and its event loop behind Win32-style calls, and keeps three pieces of
 * shared state: a per-thread OLE count, a start-relative tick counter, and the list of loaded form
 * windows. A quit is requested when the last loaded window is removed from that list. Runtime
 * builds the QApplication. RunMessageLoop enters exec only while windows are loaded and no quit
 * was asked, and always ends in ShutDown. ShutDown runs once until Restart clears its flag. It
 * stops the window thread, cancels open dialogs, destroys the remaining windows, flushes deferred
 * deletes, runs the exit list and balances the constructor's OleInitialize.
 */
#include "platform/gui/gui_runtime.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/gui/qt/dialog_owner.h"
#include "platform/gui/qt/gui_form_window.h"
#include "platform/core/thread.h"
#include "platform/gui/exit_list.h"
#include "platform/gui/window_thread.h"

namespace {

// Counted per thread: the first OleInitialize on a thread returns S_OK, and later ones return
// S_FALSE.
thread_local int t_oleCount = 0;

// A deleted window turns its QPointer null; RemoveLoadedWindow prunes such entries.
std::vector<QPointer<gui::FormWindow>>& LoadedWindows() {
  static std::vector<QPointer<gui::FormWindow>> windows;
  return windows;
}

// Stays set until Restart, so waits return early and RunMessageLoop skips the loop.
bool g_quitting = false;
bool g_inLoop = false;

void RequestQuit() {
  g_quitting = true;
  // Outside the loop there is nothing to end; the loop is then not entered.
  if (g_inLoop) QCoreApplication::exit(0);
}

}  // namespace

// With a count of 0 the call returns S_OK and leaves 1; a second call returns S_FALSE and leaves
// 2.
HRESULT OleInitialize(void*) { return t_oleCount++ == 0 ? S_OK : S_FALSE; }

// Extra calls leave the count at 0 instead of going negative.
void OleUninitialize() {
  if (t_oleCount > 0) --t_oleCount;
}

DWORD GetTickCount() {
  using namespace std::chrono;
  // Set on the first call, so that call returns 0 and later ones count milliseconds from it.
  static const steady_clock::time_point start = steady_clock::now();
  auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
  return static_cast<DWORD>(ms);
}

namespace gui {

bool IsOleInitialized() { return t_oleCount > 0; }

namespace detail {

void AddLoadedWindow(FormWindow* window) { LoadedWindows().emplace_back(window); }

void RemoveLoadedWindow(FormWindow* window) {
  auto& windows = LoadedWindows();
  // Drops the given window together with any entries already deleted; an empty list ends the run.
  std::erase_if(windows, [window](const QPointer<FormWindow>& w) { return !w || w == window; });
  if (windows.empty()) RequestQuit();
}

}  // namespace detail

struct Runtime::State {
  int argc;
  std::unique_ptr<QApplication> app;
  bool shutDown = false;
};

Runtime::Runtime(int argc, char** argv) : m_state(std::make_unique<State>()) {
  m_state->argc = argc;
  // QApplication keeps a reference to the count, hence the copy in State.
  m_state->app = std::make_unique<QApplication>(m_state->argc, argv);
  // The loop ends with our loaded windows, not with dialogs or other windows.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  OleInitialize(nullptr);
}

Runtime::~Runtime() {
  ShutDown();
  // When ShutDown already ran it returns at once, but this still deletes objects deferred since
  // then, before State's QApplication goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int Runtime::RunMessageLoop() {
  int code = 0;
  if (!g_quitting && !LoadedWindows().empty()) {
    g_inLoop = true;
    code = QApplication::exec();
    g_inLoop = false;
  }
  ShutDown();
  return code;
}

void Runtime::ShutDown() {
  if (m_state->shutDown) return;
  m_state->shutDown = true;
  g_quitting = true;
  window_thread::Shutdown();
  // A worker's dialog still open ends as cancelled; its caller was released above.
  dialog_owner::CancelAll();
  // A copy is walked, so the list changing while windows are destroyed does not disturb the loop.
  std::vector<QPointer<FormWindow>> remaining = LoadedWindows();
  for (auto& window : remaining) {
    if (window) window->Destroy();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  RunExitList();
  OleUninitialize();
}

void Runtime::Restart() {
  // Only after ShutDown; it clears g_quitting so RunMessageLoop can enter the loop again.
  if (!m_state->shutDown) return;
  m_state->shutDown = false;
  g_quitting = false;
  window_thread::Restart();
  thread_layer::EndProcessExitForTests();
  OleInitialize(nullptr);
}

bool IsQuitting() { return g_quitting; }

void ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitWithMessagePump(int milliseconds) {
  if (milliseconds <= 0) return;
  const DWORD start = GetTickCount();
  const DWORD limit = static_cast<DWORD>(milliseconds);
  // Wakes the blocking dispatch when the time is up and nothing else came.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  // The timer fires 1 ms past the wait, so dispatch wakes after it; 50 gives 51 ms. The min keeps
  // the +1 from overflowing int.
  wake.start(std::min(milliseconds, INT_MAX - 1) + 1);
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Unsigned subtraction keeps the elapsed time right across the wrap of GetTickCount.
    if (g_quitting || GetTickCount() - start > limit) return;
    // If the timer fired but elapsed time is not yet past limit, a 1 ms timer wakes the dispatch
    // again.
    if (!wake.isActive()) wake.start(1);
  }
}

Text ProgramFolder() {
  return Utf16ToGbk(QCoreApplication::applicationDirPath().toStdU16String());
}

}  // namespace gui
