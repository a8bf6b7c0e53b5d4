#pragma once
// A gate that holds a worker at a chosen point until the test lets it go
// (or the process begins to end, as when the window closes): a test then
// sees a load in its middle, however fast the load is. Every wait has a
// deadline; a worker held past it is let go and the test fails.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core/thread.h"

namespace support {

class WorkerGate {
 public:
  // On the worker: holds it here the first time, until Open().
  void Hold() {
    std::unique_lock lock(m_mutex);
    if (m_passed) return;
    m_held = true;
    m_changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(10),
                               [&] { return m_open || thread_layer::IsProcessExiting(); })) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the worker was held for 60 s: the test never let it go";
        break;
      }
    }
    m_held = false;
    m_passed = true;
  }

  // On the test's thread.
  bool WaitUntilHeld(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_held; });
  }
  bool Held() {
    std::lock_guard lock(m_mutex);
    return m_held;
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_held = false;
  bool m_open = false;
  bool m_passed = false;
};

}  // namespace support
