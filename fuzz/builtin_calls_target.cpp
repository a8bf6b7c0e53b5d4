#include <chrono>

#include "fuzz/bounds.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "platform/script/script_engine.h"

namespace fuzz {
namespace {

// Large values for the script to hand to built-ins: long texts (one of a
// single letter, one of distinct characters), long and sparse arrays, an
// object with many index keys (made in reverse, the key sort's worst case),
// a text of many ranges for a class. Each is made the first time the script
// reads its name (a getter on the global object that then gives way to the
// value): making them all took a run a tenth of a second, and most inputs
// read one or none.
constexpr const char* kLargeValues =
    "(function (global) {"
    "  function lazy(name, make) {"
    "    Object.defineProperty(global, name, {configurable: true, get: function () {"
    "      var value = make();"
    "      Object.defineProperty(global, name, {value: value, writable: true, configurable: true});"
    "      return value;"
    "    }});"
    "  }"
    "  lazy('S', function () { return 'a'.repeat(1 << 20) });"
    "  lazy('U', function () {"
    "    for (var c = [], i = 0; i < 4096; i++) c.push(0x4E00 + i);"
    "    return String.fromCharCode.apply(null, c) });"
    "  lazy('R', function () { return 'a-b'.repeat(1 << 12) });"
    "  lazy('A', function () { return '0123456'.repeat(9363).split('').slice(0, 65536) });"
    "  lazy('O', function () { for (var o = {}, i = 8192; i > 0; i--) o[i] = i; return o });"
    "  lazy('N', function () { var n = []; n.length = 4294967295; return n });"
    "})(this);";

// What the values come to, read once a process (reading them makes them):
// a mistake in making them would otherwise only make the fuzzing poorer.
constexpr const char* kSizes = "[S.length, U.length, U.charCodeAt(4095), R.length, A.length, A[65535], "
                               "O[8192], O[1], O[0], N.length].join()";
constexpr const char* kExpectedSizes = "1048576,4096,24063,12288,65536,1,8192,1,,4294967295";

// A call's limit here: short, so that the fuzzer makes many runs (at 50 ms
// the inputs that loop took most of the time: 80 runs a second); what is
// looked for, a built-in that runs on past its deadline, shows the same.
constexpr auto kCallLimit = std::chrono::milliseconds(10);

// What a call may take past its limit: the time between two checks of the
// deadline, and a sanitized build's slower collections.
constexpr auto kSlack = std::chrono::seconds(2);

}  // namespace

void BuiltinCalls(std::string_view data) {
  EngineBounds bounds;
  script_engine::Engine engine = script_engine::Engine::Create();
  FUZZ_CHECK(engine && engine.SelectLanguage("JavaScript"));
  {
    // Setting the values up is not what is measured: it gets time of its own.
    const ScopedOverride<std::chrono::milliseconds> setUp(script_engine::testing::TimeLimit(), std::chrono::seconds(10));
    FUZZ_CHECK(engine.AddCode(kLargeValues));
    static bool checked = false;
    if (!checked) {
      FUZZ_CHECK(engine.EvalText(kSizes) == kExpectedSizes);
      FUZZ_CHECK(engine.AddCode(kLargeValues));  // made anew for the run
      checked = true;
    }
  }
  const ScopedOverride<std::chrono::milliseconds> call(script_engine::testing::TimeLimit(), kCallLimit);
  const auto start = std::chrono::steady_clock::now();
  engine.AddCode(Text(data));
  FUZZ_CHECK(std::chrono::steady_clock::now() - start < kCallLimit + kSlack);
}

}  // namespace fuzz
