#include "platform/core/thread.h"
#include "platform/core/thread_testing.h"
#include "platform/core/native_thread.h"
#include "platform/core/per_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ThreadState {
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
  bool held = false;  // stopped at a suspension point
  DWORD suspendCount = 0;
  std::vector<std::shared_ptr<void>> keptUntilEnd;  // the thread's own values (per_thread.h)
};

std::atomic<bool> g_processExiting{false};
std::atomic<DWORD> g_nextThreadId{1};

// Handles are numbers that are never reused, so a closed handle stays invalid.
// On Windows they lie above any the kernel gives (at most 2^24 handles, each
// a multiple of 4), so that a kernel handle passed to these calls is never
// taken for one of ours and goes to the system's own call instead.
std::mutex g_handlesMutex;
std::map<std::uintptr_t, std::shared_ptr<ThreadState>> g_handles;
std::uintptr_t g_nextHandle = 0x7000'0001;

// Every thread still running, handle or not, so that process exit can wake it.
std::vector<std::weak_ptr<ThreadState>> g_live;

// Set while a thread made here runs; its start function keeps the state alive.
// (A plain pointer: mingw-w64 runs thread_local destructors after freeing
// the thread's storage.)
thread_local ThreadState* t_self = nullptr;

#ifdef _WIN32
// The system's calls, for the kernel's handles (events, files, processes).
DWORD SystemWaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return ::WaitForSingleObject(handle, milliseconds);
}
BOOL SystemCloseHandle(HANDLE handle) { return ::CloseHandle(handle); }
#endif

std::shared_ptr<ThreadState> Lookup(HANDLE handle) {
  std::lock_guard lock(g_handlesMutex);
  auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == g_handles.end() ? nullptr : it->second;
}

void WaitWhileSuspended(ThreadState& state) {
  std::unique_lock lock(state.mutex);
  auto mayRun = [&] { return state.suspendCount == 0 || g_processExiting; };
  if (mayRun()) return;
  state.held = true;
  state.changed.notify_all();
  state.changed.wait(lock, mayRun);
  state.held = false;
}

}  // namespace

HANDLE CooperativeCreateThread(void*, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                               DWORD creationFlags, DWORD* threadId) {
  if (!start || thread_layer::testing::CreateThreadFails().Get()) return nullptr;
  auto state = std::make_shared<ThreadState>();
  if (creationFlags & CREATE_SUSPENDED) state->suspendCount = 1;
  std::uintptr_t handle;
  {
    std::lock_guard lock(g_handlesMutex);
    std::erase_if(g_live, [](const std::weak_ptr<ThreadState>& w) { return w.expired(); });
    g_live.push_back(state);
    handle = g_nextHandle++;
    g_handles.emplace(handle, state);
  }
  const bool started = thread_layer::StartNativeThread(stackSize, [state, start, parameter] {
    t_self = state.get();
    WaitWhileSuspended(*state);
    // An exception must not end the process: the thread just ends.
    try {
      start(parameter);
    } catch (...) {
    }
    state->keptUntilEnd.clear();  // only this thread touches them
    std::lock_guard lock(state->mutex);
    state->finished = true;
    state->changed.notify_all();
  });
  if (!started) {
    CooperativeCloseHandle(reinterpret_cast<HANDLE>(handle));
    return nullptr;
  }
  if (threadId) *threadId = g_nextThreadId++;
  return reinterpret_cast<HANDLE>(handle);
}

DWORD CooperativeWaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto state = Lookup(handle);
#ifdef _WIN32
  if (!state) return SystemWaitForSingleObject(handle, milliseconds);
#else
  if (!state) return WAIT_FAILED;
#endif
  std::unique_lock lock(state->mutex);
  auto ended = [&] { return state->finished; };
  if (milliseconds == INFINITE) {
    state->changed.wait(lock, ended);
    return WAIT_OBJECT_0;
  }
  return state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ended) ? WAIT_OBJECT_0
                                                                                       : WAIT_TIMEOUT;
}

DWORD CooperativeSuspendThread(HANDLE thread) {
  auto state = Lookup(thread);
  if (!state) return WAIT_FAILED;
  std::lock_guard lock(state->mutex);
  return state->suspendCount++;
}

DWORD CooperativeResumeThread(HANDLE thread) {
  auto state = Lookup(thread);
  if (!state) return WAIT_FAILED;
  std::lock_guard lock(state->mutex);
  DWORD previous = state->suspendCount;
  if (previous > 0 && --state->suspendCount == 0) state->changed.notify_all();
  return previous;
}

BOOL CooperativeCloseHandle(HANDLE handle) {
  {
    std::lock_guard lock(g_handlesMutex);
    if (g_handles.erase(reinterpret_cast<std::uintptr_t>(handle))) return TRUE;
  }
#ifdef _WIN32
  return SystemCloseHandle(handle);
#else
  return FALSE;
#endif
}

namespace thread_layer {

void KeepUntilThreadEnds(std::shared_ptr<void> object) {
  if (t_self) {
    t_self->keptUntilEnd.push_back(std::move(object));
    return;
  }
  // Any other thread: kept until the process ends.
  static std::mutex mutex;
  static std::vector<std::shared_ptr<void>> kept;
  std::lock_guard lock(mutex);
  kept.push_back(std::move(object));
}

void SuspensionPoint() {
  if (t_self) WaitWhileSuspended(*t_self);
}

void BeginProcessExit() {
  g_processExiting = true;
  // Wake every suspended thread; each holds its own state lock while waiting.
  std::lock_guard lock(g_handlesMutex);
  for (auto& weak : g_live) {
    if (auto state = weak.lock()) {
      std::lock_guard stateLock(state->mutex);
      state->changed.notify_all();
    }
  }
}

bool IsProcessExiting() { return g_processExiting; }

void EndProcessExitForTests() { g_processExiting = false; }

}  // namespace thread_layer

namespace thread_layer::testing {

Overridable<bool>& CreateThreadFails() {
  static Overridable<bool> fails(false);
  return fails;
}

bool WaitUntilHeld(HANDLE thread, std::chrono::milliseconds limit) {
  auto state = Lookup(thread);
  if (!state) return false;
  std::unique_lock lock(state->mutex);
  return state->changed.wait_for(lock, limit, [&] { return state->held; });
}

}  // namespace thread_layer::testing
