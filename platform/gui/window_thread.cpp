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
