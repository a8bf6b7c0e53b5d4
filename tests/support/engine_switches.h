#pragma once
// Scoped settings of the script engine's test hooks, restored on exit.
#include <chrono>
#include <cstddef>

#include "platform/script/script_engine.h"
#include "platform/script/script_engine_testing.h"

struct CreationFails : ScopedOverride<bool> {
  CreationFails() : ScopedOverride(script_engine::testing::CreationFails(), true) {}
};

struct TimeLimit : ScopedOverride<std::chrono::milliseconds> {
  explicit TimeLimit(std::chrono::milliseconds limit) : ScopedOverride(script_engine::testing::TimeLimit(), limit) {}
};

struct MemoryLimit : ScopedOverride<std::size_t> {
  explicit MemoryLimit(std::size_t bytes) : ScopedOverride(script_engine::testing::MemoryLimit(), bytes) {}
};

// A created instance with JavaScript selected.
inline script_engine::Engine JavaScriptEngine() {
  script_engine::Engine engine = script_engine::Engine::Create();
  if (engine) engine.SelectLanguage("JavaScript");
  return engine;
}
