#pragma once
// Inside the GUI layer: what the shared window-thread calls
// (window_thread.cpp) ask of a backend.
#include <functional>

#include "platform/gui/window_thread.h"

namespace window_thread::backend {

// Whether a GUI runtime exists: without one every call fails.
bool HasRuntime();

// Hands fn to the window thread's loop, to run there once; false when it
// cannot be handed over.
bool Post(std::function<void()> fn);

// On the window thread: runs start, then dispatches the thread's events
// until done is called or the runtime quits, as a modal dialog's loop does.
// Whether done was called.
bool RunHere(const std::function<void(Done done)>& start);

}  // namespace window_thread::backend
