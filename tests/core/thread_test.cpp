/*
 * Tests the thread layer's CreateThread, WaitForSingleObject, SuspendThread, ResumeThread and
 * CloseHandle. A suspended thread is held only once it reaches thread_layer::SuspensionPoint. So
 * the Stepper worker passes one before each step, and WaitUntilHeld shows when it has stopped.
 * Every wait is bounded by a ten-second deadline, and each test closes the handles it creates. The
 * last test starts a process exit, which releases suspended threads, then ends it with
 * EndProcessExitForTests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/thread_names.h"
#include "platform/core/thread_testing.h"

namespace {

using namespace std::chrono_literals;
using thread_layer::testing::WaitUntilHeld;

// Generous: only a hang misses it.
constexpr auto kDeadline = 10s;
// The same deadline in milliseconds, for the DWORD timeout that WaitForSingleObject takes.
constexpr DWORD kDeadlineMs = 10000;

// Polls done every millisecond and returns false once kDeadline has passed, so a hang fails the
// test instead of blocking it.
template <typename Done>
bool WaitFor(Done done) {
  auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A worker that counts its steps, passing a suspension point before each.
struct Stepper {
  // Incremented after each suspension point, so it stops growing while the thread is held.
  std::atomic<int> steps{0};
  // Set by the test to end Run's loop; it is checked before each step.
  std::atomic<bool> stop{false};
  // Set as Run returns, for a test whose handle is already closed and cannot be waited on.
  std::atomic<bool> exited{false};

  static DWORD WINAPI Run(void* p) {
    auto* self = static_cast<Stepper*>(p);
    while (!self->stop) {
      thread_layer::SuspensionPoint();
      ++self->steps;
      std::this_thread::sleep_for(1ms);
    }
    self->exited = true;
    return 0;
  }

  bool WaitForSteps(int atLeast) const {
    return WaitFor([&] { return steps >= atLeast; });
  }
};

// Writes 42 through its parameter, so a test can see that the routine ran with the pointer it was
// given.
DWORD WINAPI StoreParameter(void* p) {
  *static_cast<int*>(p) = 42;
  return 0;
}

TEST(Threads, RunsTheRoutineWithItsParameter) {
  int seen = 0;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, StoreParameter, &seen, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  EXPECT_EQ(seen, 42);
  // The handle still names the ended thread until it is closed.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_EQ(CloseHandle(h), TRUE);
}

TEST(Threads, BadHandlesFail) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  // On a null handle, SuspendThread and ResumeThread return WAIT_FAILED, the all-ones value that
  // also marks a failed wait.
  EXPECT_EQ(SuspendThread(nullptr), WAIT_FAILED);
  EXPECT_EQ(ResumeThread(nullptr), WAIT_FAILED);
  EXPECT_EQ(CloseHandle(nullptr), FALSE);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);

  int seen = 0;
  HANDLE h = CreateThread(nullptr, 0, StoreParameter, &seen, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  ASSERT_EQ(CloseHandle(h), TRUE);
  // A second close of the same handle fails, and the closed handle can no longer be waited on.
  EXPECT_EQ(CloseHandle(h), FALSE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
}

TEST(Threads, CreationCanBeMadeToFail) {
  int seen = 0;
  {
    // The layer's CreateThreadFails switch is on only within this block. After it, creation works
    // again, as the rest of the test checks.
    ScopedOverride<bool> fails(thread_layer::testing::CreateThreadFails(), true);
    DWORD id = 7;
    EXPECT_EQ(CreateThread(nullptr, 0, StoreParameter, &seen, 0, &id), nullptr);
    EXPECT_EQ(id, 7u) << "no identifier for a thread not made";
  }
  HANDLE h = CreateThread(nullptr, 0, StoreParameter, &seen, 0, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  EXPECT_EQ(seen, 42);
  CloseHandle(h);
}

// Throws out of the routine. The test needs only that the thread ends and can be waited on while
// the process keeps running.
DWORD WINAPI Throw(void*) { throw std::runtime_error("lost"); }

TEST(Threads, AnExceptionEndsTheThreadAndNotTheProcess) {
  HANDLE h = CreateThread(nullptr, 0, Throw, nullptr, 0, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  CloseHandle(h);
}

TEST(Threads, TimeoutWhileRunning) {
  Stepper s;
  HANDLE h = CreateThread(nullptr, 0, Stepper::Run, &s, 0, nullptr);
  // The worker never stops by itself, so both a zero wait and a 10 ms wait time out until stop is
  // set.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(h, 10), WAIT_TIMEOUT);
  s.stop = true;
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  CloseHandle(h);
}

TEST(Threads, SuspendStopsAtTheNextPointAndResumeGoesOn) {
  Stepper s;
  HANDLE h = CreateThread(nullptr, 0, Stepper::Run, &s, 0, nullptr);
  ASSERT_TRUE(s.WaitForSteps(3));
  EXPECT_FALSE(WaitUntilHeld(h, 0ms)) << "running, not held";
  // SuspendThread returns the count from before the call: 0 and then 1, which leaves the thread
  // suspended twice.
  EXPECT_EQ(SuspendThread(h), 0u);
  EXPECT_EQ(SuspendThread(h), 1u);
  // The step in progress completes; then the thread is held at its point.
  ASSERT_TRUE(WaitUntilHeld(h, kDeadline));
  int frozen = s.steps;

  // ResumeThread also returns the previous count. Returning 2 leaves one suspension, so the thread
  // stays held; the next call returns 1 and frees it.
  EXPECT_EQ(ResumeThread(h), 2u);
  EXPECT_TRUE(WaitUntilHeld(h, 0ms)) << "one resume of two suspends keeps it held";
  EXPECT_EQ(s.steps, frozen);
  EXPECT_EQ(ResumeThread(h), 1u);
  ASSERT_TRUE(s.WaitForSteps(frozen + 3));
  EXPECT_EQ(ResumeThread(h), 0u) << "resuming a running thread changes nothing";

  s.stop = true;
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  CloseHandle(h);
}

TEST(Threads, CreatedSuspendedStartsOnResume) {
  int seen = 0;
  // With CREATE_SUSPENDED the thread is held before StoreParameter runs, and its count starts at
  // 1, as the resume below reports.
  HANDLE h = CreateThread(nullptr, 0, StoreParameter, &seen, CREATE_SUSPENDED, nullptr);
  ASSERT_TRUE(WaitUntilHeld(h, kDeadline)) << "held before its routine";
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(ResumeThread(h), 1u);
  EXPECT_EQ(WaitForSingleObject(h, kDeadlineMs), WAIT_OBJECT_0);
  EXPECT_EQ(seen, 42);
  CloseHandle(h);
}

TEST(Threads, ProcessExitReleasesSuspendedThreads) {
  Stepper s;
  HANDLE h = CreateThread(nullptr, 0, Stepper::Run, &s, 0, nullptr);
  ASSERT_TRUE(s.WaitForSteps(1));
  SuspendThread(h);
  ASSERT_TRUE(WaitUntilHeld(h, kDeadline));
  int frozen = s.steps;
  CloseHandle(h);  // a closed handle does not hide the thread from the exit
  // Starting the process exit lets the held thread run on without any resume. The step count
  // growing by two shows that it moved.
  thread_layer::BeginProcessExit();
  EXPECT_TRUE(s.WaitForSteps(frozen + 2)) << "released by the exit";
  s.stop = true;
  EXPECT_TRUE(WaitFor([&] { return s.exited.load(); }));
  // Ends the process exit, so later tests in the same run start from the normal state.
  thread_layer::EndProcessExitForTests();
}

}  // namespace
