#pragma once
// Tight bounds for the targets that may start the engine, for as long as a
// run lasts: a script that loops or grows is cut within a fraction of a
// second, so the fuzzer's own timeout finds real hangs only.
#include <chrono>
#include <cstddef>

#include "platform/script/script_engine_testing.h"

namespace fuzz {

struct EngineBounds {
  ScopedOverride<std::chrono::milliseconds> call{script_engine::testing::TimeLimit(), std::chrono::milliseconds(100)};
  ScopedOverride<std::chrono::milliseconds> load{script_engine::testing::LoadBudgetLimit(),
                                                 std::chrono::milliseconds(300)};
  ScopedOverride<std::size_t> memory{script_engine::testing::MemoryLimit(), std::size_t{64} << 20};
};

}  // namespace fuzz
