#pragma once
// A process-wide setting that tests replace for a while: the seam behind a
// system call that a test makes fail, or a person that a test stands in for.
// Reads and changes are guarded, since the program reads the setting on
// whichever thread makes the call; a setting that fits an atomic (a switch,
// a limit) is read without a lock, as the program reads some of them often.
#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

template <class T>
constexpr bool FitsAnAtomic() {
  if constexpr (std::is_trivially_copyable_v<T>) {
    return std::atomic<T>::is_always_lock_free;
  } else {
    return false;
  }
}

template <class T, bool kAtomic = FitsAnAtomic<T>()>
class Overridable {
 public:
  Overridable() = default;
  explicit Overridable(T initial) : m_value(std::move(initial)) {}
  Overridable(const Overridable&) = delete;
  Overridable& operator=(const Overridable&) = delete;

  // A copy, so that the value may be used after the guard has gone.
  T Get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }

  T Exchange(T value) {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_value, std::move(value));
  }

 private:
  mutable std::mutex m_mutex;
  T m_value{};
};

template <class T>
class Overridable<T, true> {
 public:
  Overridable() = default;
  explicit Overridable(T initial) : m_value(initial) {}
  Overridable(const Overridable&) = delete;
  Overridable& operator=(const Overridable&) = delete;

  T Get() const { return m_value.load(std::memory_order_acquire); }
  T Exchange(T value) { return m_value.exchange(value, std::memory_order_acq_rel); }

 private:
  std::atomic<T> m_value{};
};

// Sets the value for as long as it lives, then puts the previous one back.
// Guards nest.
template <class T>
class ScopedOverride {
 public:
  ScopedOverride(Overridable<T>& setting, T value)
      : m_setting(setting), m_previous(setting.Exchange(std::move(value))) {}
  ~ScopedOverride() { m_setting.Exchange(std::move(m_previous)); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  Overridable<T>& m_setting;
  T m_previous;
};
