/*
 * Starts detached system threads and reads a thread's processor time. StartNativeThread moves the
 * body to the heap and hands that pointer to the new thread; Run takes it back into a unique_ptr,
 * so the body is destroyed once it has run. Until the thread has started, StartNativeThread keeps
 * ownership and frees the body itself on failure.
 */
#include "platform/core/native_thread.h"

#ifdef _WIN32
#include <process.h>

#include "platform/core/win_types.h"
#else
#include <limits.h>
#include <pthread.h>
#include <time.h>
#endif

#include <algorithm>

namespace thread_layer {
namespace {

using Body = std::function<void()>;

#ifdef _WIN32
unsigned __stdcall Run(void* body) {
  // The temporary unique_ptr lives to the end of the statement, so the body is destroyed right
  // after the call returns.
  std::unique_ptr<Body>(static_cast<Body*>(body))->operator()();
  return 0;
}
#else
void* Run(void* body) {
  std::unique_ptr<Body>(static_cast<Body*>(body))->operator()();
  return nullptr;
}
#endif

}  // namespace

bool StartNativeThread(std::size_t stackSize, std::function<void()> body) {
  if (stackSize == 0) stackSize = kDefaultStackSize;
  auto owned = std::make_unique<Body>(std::move(body));
#ifdef _WIN32
  // Reserved, not committed: the pages are taken as the stack grows.
  const std::uintptr_t thread = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), Run, owned.get(),
                                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) return false;
  // Released only after a successful start; on failure owned frees the body.
  owned.release();  // the thread owns it now
  // The handle is not needed for a detached thread; closing it does not stop the thread.
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
#else
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // Sizes below PTHREAD_STACK_MIN are refused by pthread, so they are raised to it; if setting the
  // size still fails, no thread is made.
  const bool sized = pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN)) == 0;
  pthread_t thread;
  const bool started = sized && pthread_create(&thread, &attributes, Run, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (started) owned.release();  // the thread owns it now
  return started;
#endif
}

std::chrono::nanoseconds ThreadCpuTime() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  // On failure the time is zero.
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return {};
  auto ticks = [](const FILETIME& t) {  // 100 ns each
    return static_cast<long long>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime);
  };
  // Both counts are in 100 ns ticks: 150000 ticks together give 15 ms.
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
#else
  timespec t{};
  // t starts at zero, so a failed call gives a time of 0.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
#endif
}

}  // namespace thread_layer
