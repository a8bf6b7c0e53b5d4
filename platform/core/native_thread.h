#pragma once
// Starting a system thread with a stack of a size we choose: the threads of
// CooperativeCreateThread run on it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace thread_layer {

// The stack of a thread that CreateThread is asked for with a size of 0: on
// Windows the programs' own default (the linker's reserve), and the same on
// Linux, where the default would follow `ulimit -s` instead.
constexpr std::size_t kDefaultStackSize = std::size_t{8} << 20;

// Runs body on a new, detached thread with a stack of stackSize bytes (0:
// kDefaultStackSize). False, and body not run, when no thread could be made.
bool StartNativeThread(std::size_t stackSize, std::function<void()> body);

// The processor time the calling thread has used so far (user and kernel):
// what it spent working, not waiting, sleeping or suspended. (Windows counts
// it in its clock's ticks, about 16 ms.)
std::chrono::nanoseconds ThreadCpuTime();

}  // namespace thread_layer
