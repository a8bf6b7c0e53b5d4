#include <chrono>

#include "fuzz/bounds.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "platform/script/script_engine.h"

namespace fuzz {
namespace {

// Large values for the script to hand to built-ins: long texts (one of a
// single letter, one of distinct characters), long and sparse arrays, an
// object with many index keys, a text of many ranges for a class.
constexpr const char* kLargeValues =
    "var S = 'a'.repeat(1 << 20), U = '', A = [], O = {}, N = [], R = 'a-b'.repeat(1 << 12);"
    "for (var i = 0; i < 4096; i++) U += String.fromCharCode(0x4E00 + i);"
    "for (var i = 0; i < 65536; i++) A.push(i % 7);"
    "for (var i = 8192; i > 0; i--) O[i] = i;"
    "N.length = 4294967295;";

// What a call may take past its limit: the time between two checks of the
// deadline, and a sanitized build's slower collections.
constexpr auto kSlack = std::chrono::seconds(2);

}  // namespace

void BuiltinCalls(std::string_view data) {
  EngineBounds bounds;
  script_engine::Engine engine = script_engine::Engine::Create();
  FUZZ_CHECK(engine && engine.SelectLanguage("JavaScript"));
  {
    // Making the values is not what is measured: it gets time of its own.
    const ScopedOverride<std::chrono::milliseconds> setUp(script_engine::testing::TimeLimit(), std::chrono::seconds(10));
    FUZZ_CHECK(engine.AddCode(kLargeValues));
  }
  const auto start = std::chrono::steady_clock::now();
  engine.AddCode(Text(data));
  FUZZ_CHECK(std::chrono::steady_clock::now() - start < script_engine::testing::TimeLimit().Get() + kSlack);
}

}  // namespace fuzz
