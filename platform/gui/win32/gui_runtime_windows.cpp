/*
 * Runs the Win32 side of the GUI runtime on the window thread. The constructor makes the process
 * DPI aware, starts OLE for this thread and creates a hidden message-only window that runs calls
 * posted from other threads. Loaded windows are kept in a list, and removing the last one requests
 * a quit, which ends RunMessageLoop. ShutDown then releases waiting cross-thread callers, destroys
 * the remaining windows, runs the exit list, destroys the call window and ends OLE; Restart undoes
 * the flags so tests can start again. Both pumps let keys for loaded windows go through dialog
 * handling first.
 */
#include "platform/gui/gui_runtime.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/system_library.h"
#include "platform/core/thread.h"
#include "platform/gui/win32/runtime_windows.h"
#include "platform/gui/exit_list.h"
#include "platform/gui/window_thread.h"

namespace {

// Counts successful OleInitialize calls on this thread, so ShutDown calls OleUninitialize at most
// once for each.
thread_local int t_oleCount = 0;  // a plain int: no destructor at thread exit

std::vector<HWND>& LoadedWindows() {
  static std::vector<HWND> windows;
  return windows;
}

// Set by RequestQuit or ShutDown. While it is set, RunMessageLoop does not start, and the waits
// return early.
bool g_quitting = false;
bool g_inLoop = false;
HWND g_callWindow = nullptr;
DWORD g_windowThreadId = 0;

// Outside the loop only the flag is set, because RunMessageLoop checks it before entering
// GetMessageW.
void RequestQuit() {
  g_quitting = true;
  if (g_inLoop) PostQuitMessage(0);
}

// Runs the calls that other threads post to the window thread.
LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == gui::win32::kRunCall) {
    // Takes back ownership of the function that backend::Post released, so it is deleted once it
    // has run.
    std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
    (*call)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeCallWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CallWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ExamtextCalls";
  // On Restart the class already exists and this call fails, but creation below still uses the
  // registered class.
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"ExamtextCalls", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

namespace gui {

bool IsOleInitialized() { return t_oleCount > 0; }

namespace win32 {

HWND CallWindow() { return g_callWindow; }
DWORD WindowThreadId() { return g_windowThreadId; }

void AddLoadedWindow(HWND window) { LoadedWindows().push_back(window); }

void RemoveLoadedWindow(HWND window) {
  auto& windows = LoadedWindows();
  // std::erase removes every copy of the handle. The list counts as empty even if the handle was
  // never in it, and then a quit is requested.
  std::erase(windows, window);
  if (windows.empty()) RequestQuit();
}

bool& Building() {
  static bool building = false;
  return building;
}

bool IsLoadedWindow(HWND window) {
  const auto& windows = LoadedWindows();
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The keyboard as in a dialog, for the windows loaded from forms: Tab moves
// between the tab stops, Space and Enter press the focused button.
bool DispatchAsDialogKey(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (!root || !IsLoadedWindow(root)) return false;
  // Enter on a focused control of class Button clicks it directly; any other Enter goes to
  // IsDialogMessageW.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    wchar_t kind[16] = {};
    HWND focused = GetFocus();
    if (focused && GetClassNameW(focused, kind, 16) && lstrcmpiW(kind, L"Button") == 0) {
      SendMessageW(focused, BM_CLICK, 0, 0);
      return true;
    }
  }
  return IsDialogMessageW(root, &message) != 0;
}

void DispatchWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Posted again and pumping stops, so the GetMessageW loop that waits for the quit still sees
      // it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (DispatchAsDialogKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace win32

struct Runtime::State {
  bool shutDown = false;
};

namespace {

// Sharp at every scaling: per monitor (version 2) from Windows 10 1703 on,
// the system's scaling before. The manifest asks for the same; this holds
// where a manifest is not read.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
  // When the lookup gives nothing or the call fails, the system-wide awareness is set instead.
  if (const SetContext set = SystemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    if (set(perMonitorV2)) return;
  }
  SetProcessDPIAware();
}

}  // namespace

Runtime::Runtime(int, char**) : m_state(std::make_unique<State>()) {
  BecomeDpiAware();
  // Any non-negative result is counted, an already-initialised thread included, to match the one
  // OleUninitialize per count.
  if (OleInitialize(nullptr) >= 0) ++t_oleCount;
  g_windowThreadId = GetCurrentThreadId();
  g_callWindow = MakeCallWindow();
}

Runtime::~Runtime() { ShutDown(); }

int Runtime::RunMessageLoop() {
  int code = 0;
  // With a quit already requested or no window loaded, the loop is skipped, and the result is 0
  // after ShutDown.
  if (!g_quitting && !LoadedWindows().empty()) {
    g_inLoop = true;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (win32::DispatchAsDialogKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // GetMessageW returns 0 on WM_QUIT and -1 on error. Only a quit message supplies the exit
    // code.
    if (message.message == WM_QUIT) code = static_cast<int>(message.wParam);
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
  // Iterates a copy, so the list may change during DestroyWindow without invalidating the loop.
  const std::vector<HWND> remaining = LoadedWindows();
  for (HWND window : remaining) DestroyWindow(window);
  RunExitList();
  if (g_callWindow) DestroyWindow(g_callWindow);
  g_callWindow = nullptr;
  if (t_oleCount > 0) {
    --t_oleCount;
    OleUninitialize();
  }
}

void Runtime::Restart() {
  if (!m_state->shutDown) return;
  m_state->shutDown = false;
  g_quitting = false;
  window_thread::Restart();
  thread_layer::EndProcessExitForTests();
  if (OleInitialize(nullptr) >= 0) ++t_oleCount;
  g_callWindow = MakeCallWindow();
}

bool IsQuitting() { return g_quitting; }

void ProcessPendingMessages() { win32::DispatchWaiting(); }

void WaitWithMessagePump(int milliseconds) {
  if (milliseconds <= 0) return;
  const DWORD start = GetTickCount();
  const DWORD limit = static_cast<DWORD>(milliseconds);
  for (;;) {
    win32::DispatchWaiting();
    // Unsigned subtraction survives GetTickCount wrapping: a start of 0xFFFFFF00 and a now of
    // 0x100 give 0x200.
    const DWORD passed = GetTickCount() - start;
    // The +1 keeps the wait above zero when passed equals limit. For a limit of 100 and passed
    // 100, it waits 1 ms, then the next pass returns.
    if (g_quitting || passed > limit) return;
    // Sleeps until a message comes or the time is up.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, limit - passed + 1, QS_ALLINPUT);
  }
}

Text ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result equal to the buffer size means the path was cut off, so the buffer is doubled (260,
    // then 520, and so on) and the call is retried.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Drops the file name after the last backslash or slash, leaving the folder without a trailing
  // separator.
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) path.resize(slash);
  return WideToGbk(path);
}

}  // namespace gui
