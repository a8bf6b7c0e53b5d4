#pragma once
// A value of the calling thread's own, made on its first use there.
//
// On Linux a thread_local object. Not so on Windows: mingw-w64 frees a
// thread's emulated TLS before it runs the thread's thread_local
// destructors, which corrupts the heap when the thread ends. There the
// value lives on the heap; a thread made by CreateThread destroys it when
// its start routine returns, and on any other thread it is left to the
// process's end.
#include <memory>

namespace thread_layer {

// Destroys the object when the calling thread, made by CreateThread, ends;
// keeps it until the process ends on any other thread.
void KeepUntilThreadEnds(std::shared_ptr<void> object);

}  // namespace thread_layer

template <class T>
T& PerThread() {
#ifdef _WIN32
  thread_local T* value = nullptr;  // a plain pointer: nothing to destroy at thread exit
  if (!value) {
    auto made = std::make_shared<T>();
    value = made.get();
    thread_layer::KeepUntilThreadEnds(std::move(made));
  }
  return *value;
#else
  thread_local T value;
  return value;
#endif
}
