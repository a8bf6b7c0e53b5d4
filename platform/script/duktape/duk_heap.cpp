#include "platform/script/duktape/duk_heap.h"

#ifdef _WIN32
#include "platform/core/win_types.h"
#else
#include <pthread.h>
#endif

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/core/thread.h"

namespace duk_heap {

// A clock cheap enough to read inside loops, a few milliseconds coarse.
std::int64_t CoarseMilliseconds() {
#ifdef _WIN32
  return static_cast<std::int64_t>(GetTickCount64());
#else
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
}

// Every block carries this header, so the arena can count its bytes and, for
// a broken heap, free what Duktape still holds without running Duktape.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  std::size_t size;
};

struct Arena {
  std::size_t limit = 0;
  std::size_t used = 0;
  BlockHeader ring{&ring, &ring, 0};
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::min();
  std::int64_t coarseDeadline = 0;  // the same, on CoarseMilliseconds' clock
  bool running = false;  // between StartDeadline and EndDeadline
  // A built-in's check found the time up: the executor then finds it so
  // too, though its finer clock may not have come as far.
  bool timedOut = false;
  unsigned loopChecks = 0;

  void Link(BlockHeader* b) {
    b->prev = ring.prev;
    b->next = &ring;
    ring.prev->next = b;
    ring.prev = b;
  }
  static void Unlink(BlockHeader* b) {
    b->prev->next = b->next;
    b->next->prev = b->prev;
  }
  bool Fits(std::size_t freed, std::size_t wanted) const {
    return wanted <= limit && used - freed <= limit - wanted;
  }
  void FreeAll() {
    while (ring.next != &ring) {
      BlockHeader* b = ring.next;
      Unlink(b);
      std::free(b);
    }
    used = 0;
  }
};

namespace {

BlockHeader* HeaderOf(void* p) { return static_cast<BlockHeader*>(p) - 1; }

void* Alloc(void* udata, duk_size_t size) {
  auto* arena = static_cast<Arena*>(udata);
  if (size == 0 || !arena->Fits(0, size) || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* b = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!b) return nullptr;
  b->size = size;
  arena->Link(b);
  arena->used += size;
  return b + 1;
}

void Free(void* udata, void* p) {
  if (!p) return;
  auto* arena = static_cast<Arena*>(udata);
  BlockHeader* b = HeaderOf(p);
  Arena::Unlink(b);
  arena->used -= b->size;
  std::free(b);
}

void* Realloc(void* udata, void* p, duk_size_t size) {
  if (!p) return Alloc(udata, size);
  if (size == 0) {
    Free(udata, p);
    return nullptr;
  }
  auto* arena = static_cast<Arena*>(udata);
  BlockHeader* b = HeaderOf(p);
  if (!arena->Fits(b->size, size) || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* moved = static_cast<BlockHeader*>(std::realloc(b, sizeof(BlockHeader) + size));
  if (!moved) return nullptr;  // the old block is untouched and still linked
  moved->prev->next = moved;
  moved->next->prev = moved;
  arena->used = arena->used - moved->size + size;
  moved->size = size;
  return moved + 1;
}

// Lowest usable address of the calling thread's stack, found once per thread.
struct StackBounds {
  std::uintptr_t low = 0;
  std::uintptr_t margin = 0;
#ifdef _WIN32
  // The stack is one reservation: its allocation base is the low end, and
  // the end of its last region the high end (GetCurrentThreadStackLimits
  // would say the same, from Windows 8 on).
  StackBounds() {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(&region, &region, sizeof region) == 0) return;
    const auto lowest = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
    std::uintptr_t highest = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    MEMORY_BASIC_INFORMATION next{};
    while (VirtualQuery(reinterpret_cast<void*>(highest), &next, sizeof next) != 0 &&
           next.AllocationBase == region.AllocationBase && next.RegionSize > 0) {
      highest = reinterpret_cast<std::uintptr_t>(next.BaseAddress) + next.RegionSize;
    }
    if (highest <= lowest) return;
    // The guard pages and the stack-overflow handler's reserve sit at the
    // low end: keep well above them.
    const std::size_t size = highest - lowest;
    low = lowest + 64 * 1024;
    margin = size >= 4 * kMargin ? kMargin : size / 4;
  }
#else
  StackBounds() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0 && size > 0) {
      low = reinterpret_cast<std::uintptr_t>(address);
      // Room for the deepest stretch Duktape runs between two checks, with
      // plenty to spare for sanitizer builds' bigger frames.
      margin = size >= 4 * kMargin ? kMargin : size / 4;
    }
    pthread_attr_destroy(&attr);
  }
#endif
  static constexpr std::uintptr_t kMargin = 512 * 1024;
};

}  // namespace

BoundedHeap::BoundedHeap(Passkey) : m_arena(std::make_unique<Arena>()) {}

std::unique_ptr<BoundedHeap> BoundedHeap::Create(std::size_t memoryLimit) {
  auto heap = std::make_unique<BoundedHeap>(Passkey{});
  heap->m_arena->limit = memoryLimit;
  try {
    // No fatal handler of our own: with C++ exceptions Duktape's default one
    // throws duk_fatal_exception, which it never swallows itself.
    heap->m_context = duk_create_heap(Alloc, Realloc, Free, heap->m_arena.get(), nullptr);
  } catch (const std::exception&) {
    heap->m_context = nullptr;
  }
  if (!heap->m_context) return nullptr;  // the destructor frees any partial heap
  return heap;
}

// A heap is torn down by freeing its blocks, without Duktape: it holds
// nothing but memory from the arena, and its own teardown would collect
// garbage and run the page's finalizers, neither of which a deadline bounds.
BoundedHeap::~BoundedHeap() { m_arena->FreeAll(); }

void BoundedHeap::StartDeadline(std::chrono::steady_clock::time_point deadline) {
  m_arena->deadline = deadline;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  m_arena->coarseDeadline = CoarseMilliseconds() + std::max<std::int64_t>(left.count(), 0);
  m_arena->running = true;
  m_arena->timedOut = false;
}

void BoundedHeap::EndDeadline() {
  m_arena->deadline = std::chrono::steady_clock::time_point::min();
  m_arena->running = false;
  m_arena->timedOut = false;
}

std::size_t BoundedHeap::BytesInUse() const { return m_arena->used; }

}  // namespace duk_heap

// Called by Duktape's executor every so many instructions (duk_config.h).
// An ending process stops every script at once.
int examtext_duk_timed_out(void* heapUserData) {
  const auto* arena = static_cast<const duk_heap::Arena*>(heapUserData);
  return arena->timedOut || std::chrono::steady_clock::now() >= arena->deadline || thread_layer::IsProcessExiting()
             ? 1
             : 0;
}

// Called from inside the built-ins' loops (see cmake/Duktape.cmake), whose
// single steps can be long: a coarse clock, cheap enough to read every
// sixteenth call. Outside a call (building or destroying the heap) it never
// stops anything.
int examtext_duk_loop_check(void* heapUserData) {
  auto* arena = static_cast<duk_heap::Arena*>(heapUserData);
  if (!arena->running || (++arena->loopChecks & 0xF) != 0) return 0;
  if (duk_heap::CoarseMilliseconds() >= arena->coarseDeadline || thread_layer::IsProcessExiting()) {
    arena->timedOut = true;
  }
  return arena->timedOut ? 1 : 0;
}

// Whether a call runs and its time is up (for the allocator's retries).
int examtext_duk_past_deadline(void* heapUserData) {
  const auto* arena = static_cast<const duk_heap::Arena*>(heapUserData);
  return arena->running && examtext_duk_timed_out(heapUserData);
}

// Called by Duktape before recursing in the compiler, JSON, regexp and calls.
int examtext_duk_native_stack_low() {
  thread_local const duk_heap::StackBounds bounds;
  if (bounds.low == 0) return 0;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here < bounds.low + bounds.margin ? 1 : 0;
}
