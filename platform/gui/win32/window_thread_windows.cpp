/*
 * Win32 backend of the window-thread calls. The call window's existence marks a live runtime, and
 * posted calls travel to it as kRunCall messages. A call made on the window thread waits in a
 * local message pump.
 */
#include "platform/gui/window_thread.h"

#include <memory>

#include "platform/gui/gui_runtime.h"
#include "platform/gui/win32/runtime_windows.h"
#include "platform/gui/window_thread_backend.h"

namespace window_thread {

bool IsWindowThread() { return gui::win32::CallWindow() && GetCurrentThreadId() == gui::win32::WindowThreadId(); }

namespace backend {

bool HasRuntime() { return gui::win32::CallWindow() != nullptr; }

bool Post(std::function<void()> fn) {
  auto call = std::make_unique<std::function<void()>>(std::move(fn));
  // If posting fails, the unique_ptr still owns the function and frees it.
  if (!PostMessageW(gui::win32::CallWindow(), gui::win32::kRunCall, 0, reinterpret_cast<LPARAM>(call.get()))) {
    return false;
  }
  static_cast<void>(call.release());  // the call window owns it now
  return true;
}

bool RunHere(const std::function<void(Done)>& start) {
  auto done = std::make_shared<bool>(false);
  try {
    start([done] { *done = true; });
  } catch (...) {
    return false;
  }
  while (!*done && !gui::IsQuitting()) {
    gui::win32::DispatchWaiting();
    // The 50 ms timeout rechecks done and the quit flag, which can change without any message
    // arriving.
    if (!*done) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return *done;
}

}  // namespace backend
}  // namespace window_thread
