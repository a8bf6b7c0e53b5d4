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

// The shipped time bounds (a call 10 s, a load 30 s) over the short ones,
// for a page whose work is reading megabytes: its end must not depend on
// how fast the machine reads them (a 32-bit build under Wine reads a
// three-megabyte item in one call of more than 300 ms).
struct ShippedTimeBounds {
  TimeLimit call{std::chrono::seconds(10)};
  ScopedOverride<std::chrono::milliseconds> load{script_engine::testing::LoadBudgetLimit(), std::chrono::seconds(30)};
};

}  // namespace hostile
