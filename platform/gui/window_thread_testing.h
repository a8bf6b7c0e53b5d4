#pragma once
// Test hooks of the cross-thread window calls.
#include <chrono>

namespace window_thread::testing {

// Waits up to the time given until at least count callers on other threads
// wait for the window thread; false when they do not by then.
bool WaitUntilCallersWait(int count, std::chrono::milliseconds limit);

}  // namespace window_thread::testing
