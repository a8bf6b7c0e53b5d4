// Calls from a worker thread: carried out by the window thread inside its
// waits; released at once after shut-down.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gui/session.h"
#include "gui/test_form.h"
#include "support/qt_waits.h"
#include "platform/gui/window_thread.h"
#include "platform/gui/window_thread_testing.h"

namespace {

using CrossThreadTest = SessionTest;
using support::PumpUntil;

TEST_F(CrossThreadTest, WorkerChangesTheBoxWhileTheWindowThreadWaits) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  w.box.SetContent("old");
  std::atomic<bool> done = false;
  Text seenByWorker;
  std::thread worker([&] {
    w.box.SetContent("");
    for (int i = 0; i < 50; ++i) w.box.Append(std::to_string(i) + "\r\n");
    w.button.SetCaption("\xBB\xD6\xB8\xB4");
    seenByWorker = w.box.Content();
    done = true;
  });
  PumpUntil([&] { return static_cast<bool>(done); }, std::chrono::seconds(10));
  ASSERT_TRUE(done);
  worker.join();
  Text expected;
  for (int i = 0; i < 50; ++i) expected += std::to_string(i) + "\r\n";
  EXPECT_EQ(w.box.Content(), expected);
  EXPECT_EQ(seenByWorker, expected);
  EXPECT_EQ(w.button.Caption(), "\xBB\xD6\xB8\xB4");
}

TEST_F(CrossThreadTest, AfterShutDownAWorkersCallsReturnAtOnce) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  TestRuntime().ShutDown();
  auto call = std::async(std::launch::async, [&] {
    w.box.Append("late");
    w.box.SetContent("late");
    return w.box.Content();
  });
  // Nothing dispatches here: a call that waited for the window thread would hang.
  ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(call.get(), "");
}

TEST_F(CrossThreadTest, AWorkerWaitingWhenTheLoopEndsIsReleased) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  std::promise<void> started;
  auto call = std::async(std::launch::async, [&] {
    started.set_value();
    w.box.Append("never shown");  // waits: the window thread is not dispatching
  });
  started.get_future().wait();
  ASSERT_TRUE(window_thread::testing::WaitUntilCallersWait(1, std::chrono::seconds(10)));
  TestRuntime().ShutDown();
  EXPECT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(CrossThreadTest, AnExceptionInACallReleasesTheCallerWithFalse) {
  auto throwing = [] { throw std::runtime_error("in the window thread"); };
  EXPECT_FALSE(window_thread::Call(throwing)) << "on the window thread itself";
  std::atomic<bool> done = false;
  bool fromWorker = true;
  std::thread worker([&] {
    fromWorker = window_thread::Call(throwing);
    done = true;
  });
  PumpUntil([&] { return static_cast<bool>(done); }, std::chrono::seconds(10));
  ASSERT_TRUE(done);
  worker.join();
  EXPECT_FALSE(fromWorker);
  EXPECT_TRUE(window_thread::Call([] {})) << "later calls go on";
}

TEST_F(CrossThreadTest, ARequestWaitsForItsAnswerWhileTheWindowThreadGoesOn) {
  std::function<void(int)> answerLater;
  std::atomic<bool> done = false;
  std::optional<int> answer;
  std::thread worker([&] {
    answer = window_thread::Request<int>([&](std::function<void(int)> answered) { answerLater = answered; });
    done = true;
  });
  // The request has started and returned: the window thread runs on.
  PumpUntil([&] { return static_cast<bool>(answerLater); }, std::chrono::seconds(10));
  ASSERT_TRUE(answerLater);
  gui::WaitWithMessagePump(50);
  EXPECT_FALSE(done) << "the caller waits for the answer";
  answerLater(7);
  PumpUntil([&] { return static_cast<bool>(done); }, std::chrono::seconds(10));
  ASSERT_TRUE(done);
  worker.join();
  EXPECT_EQ(answer, 7);
}

TEST_F(CrossThreadTest, ARequestOpenAtShutDownReleasesItsCaller) {
  std::function<void(int)> answerLater;
  std::atomic<bool> done = false;
  std::optional<int> answer = 1;
  std::thread worker([&] {
    answer = window_thread::Request<int>([&](std::function<void(int)> answered) { answerLater = answered; });
    done = true;
  });
  PumpUntil([&] { return static_cast<bool>(answerLater); }, std::chrono::seconds(10));
  ASSERT_TRUE(answerLater);
  TestRuntime().ShutDown();
  for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(done);
  worker.join();
  EXPECT_EQ(answer, std::nullopt);
  answerLater(3);  // an answer after the release goes nowhere
}

// Handed over, a call does not hold its caller until it runs: the caller
// goes on while the window thread is busy, but never more than one call
// ahead, and the calls run in the order they were handed over.
TEST_F(CrossThreadTest, HandedCallsRunInOrderWithTheCallerAtMostOneAhead) {
  std::vector<int> ran;
  std::atomic<int> handed = 0;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i) {
      window_thread::Hand([&ran, i] { ran.push_back(i); });
      ++handed;
    }
    window_thread::WaitForHanded();
    done = true;
  });
  // Nothing dispatches yet: the first call was handed over and waits, the
  // second waits for it.
  for (int i = 0; i < 100 && handed < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(handed, 1) << "a caller ran more than one call ahead of the window thread";
  EXPECT_TRUE(ran.empty());
  PumpUntil([&] { return static_cast<bool>(done); }, std::chrono::seconds(10));
  ASSERT_TRUE(done);
  worker.join();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4})) << "WaitForHanded returned before the last had run";
}

TEST_F(CrossThreadTest, ACallerWaitingToHandOverIsReleasedAtShutDown) {
  std::atomic<int> results = 0, handedOver = 0;
  auto call = std::async(std::launch::async, [&] {
    for (int i = 0; i < 2; ++i) {
      if (window_thread::Hand([] {})) ++handedOver;
      ++results;
    }
    return window_thread::WaitForHanded();
  });
  for (int i = 0; i < 100 && results < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(results, 1) << "the second call waits for the first";
  TestRuntime().ShutDown();
  ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(call.get());
  EXPECT_EQ(handedOver, 1);
}

}  // namespace
