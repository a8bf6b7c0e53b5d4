#include "platform/gui/window_thread.h"

#include <condition_variable>
#include <mutex>

#include "platform/core/thread.h"
#include "platform/gui/gui_runtime.h"
#include "platform/gui/win32/runtime_windows.h"
#include "platform/gui/window_thread_testing.h"

namespace window_thread {
namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_shutDown = false;
int g_waitingCallers = 0;

struct Pending {
  bool done = false;
  bool failed = false;
  bool abandoned = false;
};

void Finish(const std::shared_ptr<Pending>& pending, bool failed) {
  std::lock_guard lock(g_mutex);
  pending->done = true;
  pending->failed = pending->failed || failed;
  g_changed.notify_all();
}

// On the window thread: start, then dispatch until done, as a modal
// dialog's loop does; a quit ends the wait.
bool RunHere(const std::function<void(Done)>& start) {
  auto done = std::make_shared<bool>(false);
  try {
    start([done] { *done = true; });
  } catch (...) {
    return false;
  }
  while (!*done && !gui::IsQuitting()) {
    gui::win32::DispatchWaiting();
    if (!*done) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return *done;
}

}  // namespace

bool IsWindowThread() { return gui::win32::CallWindow() && GetCurrentThreadId() == gui::win32::WindowThreadId(); }

bool CallUntilDone(const std::function<void(Done done)>& start) {
  const HWND callWindow = gui::win32::CallWindow();
  if (!callWindow) return false;
  if (GetCurrentThreadId() == gui::win32::WindowThreadId()) {
    if (g_shutDown) return false;
    return RunHere(start);
  }
  thread_layer::SuspensionPoint();
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(g_mutex);
    if (g_shutDown) return false;
  }
  // Only the window thread abandons a call (in Shutdown), so once the check
  // in the call has passed, the caller and its start stay alive while start runs.
  auto call = std::make_unique<std::function<void()>>([pending, &start] {
    {
      std::lock_guard lock(g_mutex);
      if (pending->abandoned || g_shutDown) return;
    }
    try {
      start([pending] { Finish(pending, false); });
    } catch (...) {
      Finish(pending, true);
    }
  });
  if (!PostMessageW(callWindow, gui::win32::kRunCall, 0, reinterpret_cast<LPARAM>(call.get()))) return false;
  static_cast<void>(call.release());  // the call window owns it now

  std::unique_lock lock(g_mutex);
  ++g_waitingCallers;
  g_changed.notify_all();
  g_changed.wait(lock, [&] { return pending->done || g_shutDown; });
  --g_waitingCallers;
  if (pending->done) return !pending->failed;
  pending->abandoned = true;
  return false;
}

bool Call(const std::function<void()>& fn) {
  if (IsWindowThread()) {
    if (g_shutDown) return false;
    try {
      fn();
    } catch (...) {
      return false;
    }
    return true;
  }
  return CallUntilDone([&fn](Done done) {
    fn();
    done();
  });
}

void Shutdown() {
  std::lock_guard lock(g_mutex);
  g_shutDown = true;
  g_changed.notify_all();
}

void Restart() {
  std::lock_guard lock(g_mutex);
  g_shutDown = false;
}

}  // namespace window_thread

namespace window_thread::testing {

bool WaitUntilCallersWait(int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(g_mutex);
  return g_changed.wait_for(lock, limit, [&] { return g_waitingCallers >= count; });
}

}  // namespace window_thread::testing
