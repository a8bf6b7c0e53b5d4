#pragma once
// Calls from other threads into the window thread, carried out the way a
// synchronous window message is: the window thread runs them in its message
// loop and inside its waits while the calling thread waits.
#include <functional>
#include <memory>
#include <optional>

namespace window_thread {

// Whether the calling thread is the window thread (the one that started the
// GUI runtime).
bool IsWindowThread();

// Runs fn on the window thread and waits until it has run. On the window
// thread itself it runs fn at once. Gives false without running fn when
// there is no GUI runtime or it has shut down; a caller waiting at shut-down
// is released with false and fn is then never run, so fn may refer to the
// caller's stack. fn must not wait for the person (see Request): a nested
// loop there would hold every handler of the window thread beneath it.
// An exception that leaves fn is caught there and gives false.
bool Call(const std::function<void()>& fn);

// Hands fn to the window thread without waiting for it to run, once the
// one handed over before it (from any thread) has run: at most one waits at
// a time, so a caller that produces faster than the window takes runs at
// most one ahead, and the handed calls run in order. fn keeps what it needs
// (it outlives the caller's stack). Gives false without handing fn over
// when there is no GUI runtime or it has shut down; a caller waiting at
// shut-down is released with false. On the window thread it runs fn at
// once.
bool Hand(std::function<void()> fn);

// Waits until the call handed over last has run; false when the runtime
// shut down first.
bool WaitForHanded();

// Called once when a request has its answer, on the window thread.
using Done = std::function<void()>;

// A request that waits for the person, such as a dialog: start runs on the
// window thread, opens what it needs and returns to the loop at once; the
// caller waits until done() is called (true) or the runtime shuts down
// (false). start may refer to the caller's stack only while it runs; what
// it keeps for later (the answer's slot, done) must be its own copies.
// On the window thread itself the wait is a local event loop, as a modal
// dialog's is.
bool CallUntilDone(const std::function<void(Done done)>& start);

// The same with an answer: start hands its answer to the function it is
// given. Nothing when the request was abandoned or failed.
template <class Answer>
std::optional<Answer> Request(const std::function<void(std::function<void(Answer)> answer)>& start) {
  auto slot = std::make_shared<std::optional<Answer>>();
  bool answered = CallUntilDone([&start, slot](Done done) {
    start([slot, done](Answer answer) {
      *slot = std::move(answer);
      done();
    });
  });
  if (!answered) return std::nullopt;
  return std::move(*slot);
}

// Called by the runtime once its message loop has ended: from now on calls
// fail at once, and every waiting caller is released.
void Shutdown();

// For a runtime started anew (tests): accept calls again.
void Restart();

}  // namespace window_thread
