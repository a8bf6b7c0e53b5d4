#pragma once
// Test hooks of the thread layer.
#include <chrono>

#include "platform/core/scoped_override.h"
#include "platform/core/win_types.h"

namespace thread_layer::testing {

// While true, CooperativeCreateThread fails as when the system has no thread to give.
Overridable<bool>& CreateThreadFails();

// Waits up to the time given until the thread is held at a suspension point
// (suspended and stopped there); false when it is not held by then.
bool WaitUntilHeld(HANDLE thread, std::chrono::milliseconds limit);

}  // namespace thread_layer::testing
