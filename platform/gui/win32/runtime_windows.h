#pragma once
// Inside the Win32 backend: the window thread's loaded windows and its
// hidden window that receives calls from other threads.
#include "platform/core/win_types.h"

namespace gui::win32 {

// Posted to the call window: lParam owns a std::function<void()>*.
constexpr UINT kRunCall = WM_APP + 1;

HWND CallWindow();
DWORD WindowThreadId();
void AddLoadedWindow(HWND window);
void RemoveLoadedWindow(HWND window);  // the last one ends the loop
// Whether LoadWindow is still building (no event reaches a handler then).
bool& Building();

// The calling thread's messages, dispatched until none is waiting. A quit
// message is put back for the loop that waits for it.
void DispatchWaiting();

// A key for a loaded window handled as a dialog handles it (Tab, Space,
// Enter); false for any other message, which is dispatched as usual.
bool DispatchAsDialogKey(MSG& message);

}  // namespace gui::win32
