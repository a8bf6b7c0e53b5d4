#pragma once
// Test hooks of the script engine.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/core/scoped_override.h"
#include "platform/script/script_engine.h"

namespace script_engine::testing {

// While true, creating an instance fails: the state "without engine".
Overridable<bool>& CreationFails();

// The bounds, for calls started (time) or instances created (memory) after
// the change. Defaults: 10 s per call, 1 GiB per instance.
Overridable<std::chrono::milliseconds>& TimeLimit();
Overridable<std::size_t>& MemoryLimit();
// The work of a load that does not give its own. Default: 30 s.
Overridable<std::chrono::milliseconds>& LoadBudgetLimit();
// The instances a load may make. Default: kMostEngineInstancesPerLoad.
Overridable<int>& EngineInstancesPerLoad();

// How many instances Engine::Create has made since the process started: a
// test's proof that a path ran on the engine, or did not.
std::uint64_t InstancesMade();

// Makes the instance hit a fatal engine error, as an internal failure of the
// engine would. The instance is broken from then on and fails every call;
// the process goes on.
void RaiseFatalError(Engine& engine);

}  // namespace script_engine::testing
