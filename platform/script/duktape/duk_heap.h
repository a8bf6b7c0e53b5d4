#pragma once
// A Duktape heap bounded for untrusted scripts: a memory ceiling enforced by
// its allocator, a deadline checked by the engine's interrupt counter, and the
// native stack check. Only the platform layer includes this header.
#include <chrono>
#include <cstddef>
#include <memory>

#include "duktape.h"

namespace duk_heap {

struct Arena;

class BoundedHeap {
  struct Passkey {};

 public:
  explicit BoundedHeap(Passkey);
  // Null when the heap cannot be made (for example: memoryLimit too small).
  static std::unique_ptr<BoundedHeap> Create(std::size_t memoryLimit);
  ~BoundedHeap();
  BoundedHeap(const BoundedHeap&) = delete;
  BoundedHeap& operator=(const BoundedHeap&) = delete;

  duk_context* Context() const { return m_context; }

  // Scripts run only between StartDeadline and EndDeadline; outside they
  // time out at once.
  void StartDeadline(std::chrono::steady_clock::time_point deadline);
  void EndDeadline();

  // After a fatal error the heap's state is unknown: it is never handed to
  // Duktape again. (Every heap's memory is released block by block.)
  void MarkBroken() { m_broken = true; }
  bool Broken() const { return m_broken; }

  std::size_t BytesInUse() const;

 private:
  std::unique_ptr<Arena> m_arena;
  duk_context* m_context = nullptr;
  bool m_broken = false;
};

}  // namespace duk_heap
