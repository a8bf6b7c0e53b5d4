#pragma once
// The engine's bounds made short while a hostile page is read (a call
// 300 ms, a load 2 s of script, an instance 64 MiB), so that the bounds, not
// the clock, are what a test sees; restored when it goes.
#include <chrono>

#include "support/engine_switches.h"

namespace hostile {

struct ShortBounds {
  TimeLimit call{std::chrono::milliseconds(300)};
  ScopedOverride<std::chrono::milliseconds> load{script_engine::testing::LoadBudgetLimit(),
                                                 std::chrono::milliseconds(2000)};
  MemoryLimit memory{std::size_t{64} << 20};
};

}  // namespace hostile
