#include "platform/gui/window_thread.h"

#include <condition_variable>
#include <mutex>

#include "platform/core/thread.h"
#include "platform/gui/window_thread_backend.h"
#include "platform/gui/window_thread_testing.h"

namespace window_thread {
namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_shutDown = false;
int g_waitingCallers = 0;

// One call in flight. Guarded by g_mutex.
struct Pending {
  bool done = false;
  bool failed = false;
  bool abandoned = false;
};

// The call handed over last, while it waits or runs. Guarded by g_mutex.
std::shared_ptr<Pending> g_handed;

// A call made on the window thread runs at once, unless the runtime has
// shut down; an exception fails it.
bool RunNow(const std::function<void()>& fn) {
  if (g_shutDown) return false;
  try {
    fn();
  } catch (...) {
    return false;
  }
  return true;
}

void Finish(const std::shared_ptr<Pending>& pending, bool failed) {
  std::lock_guard lock(g_mutex);
  pending->done = true;
  pending->failed = pending->failed || failed;
  g_changed.notify_all();
}

}  // namespace

bool CallUntilDone(const std::function<void(Done done)>& start) {
  if (!backend::HasRuntime()) return false;
  if (IsWindowThread()) {
    if (g_shutDown) return false;
    return backend::RunHere(start);
  }
  thread_layer::SuspensionPoint();
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(g_mutex);
    if (g_shutDown) return false;
  }
  // Only the window thread abandons a call (in Shutdown), so once the check
  // below has passed, the caller and its start stay alive while start runs.
  const bool posted = backend::Post([pending, &start] {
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
  if (!posted) return false;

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
  if (IsWindowThread()) return RunNow(fn);
  return CallUntilDone([&fn](Done done) {
    fn();
    done();
  });
}

bool WaitForHanded() {
  if (!backend::HasRuntime()) return false;
  if (IsWindowThread()) return !g_shutDown;  // what it handed over ran at once
  thread_layer::SuspensionPoint();
  std::unique_lock lock(g_mutex);
  g_changed.wait(lock, [] { return !g_handed || g_handed->done || g_shutDown; });
  return !g_shutDown;
}

bool Hand(std::function<void()> fn) {
  if (!backend::HasRuntime()) return false;
  if (IsWindowThread()) return RunNow(fn);
  if (!WaitForHanded()) return false;
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(g_mutex);
    if (g_shutDown) return false;
    g_handed = pending;
  }
  const bool posted = backend::Post([pending, fn = std::move(fn)] {
    {
      std::lock_guard lock(g_mutex);
      if (g_shutDown) return;
    }
    try {
      fn();
    } catch (...) {
      Finish(pending, true);
      return;
    }
    Finish(pending, false);
  });
  if (!posted) {
    Finish(pending, true);
    return false;
  }
  return true;
}

void Shutdown() {
  std::lock_guard lock(g_mutex);
  g_shutDown = true;
  g_changed.notify_all();
}

void Restart() {
  std::lock_guard lock(g_mutex);
  g_shutDown = false;
  g_handed.reset();
}

}  // namespace window_thread

namespace window_thread::testing {

bool WaitUntilCallersWait(int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(g_mutex);
  return g_changed.wait_for(lock, limit, [&] { return g_waitingCallers >= count; });
}

}  // namespace window_thread::testing
