#pragma once
// A process-wide setting that tests replace for a while: the seam behind a
// system call that a test makes fail, or a person that a test stands in for.
// Reads and changes are guarded, since the program reads the setting on
// whichever thread makes the call.
#include <mutex>
#include <utility>

template <class T>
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
