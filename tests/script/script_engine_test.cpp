/*
 * Tests script_engine::Engine from creation to evaluation. An instance runs nothing until
 * JavaScript is selected, shares its state through Share or a copy, and reports every failure as
 * false, zero or empty text. Parameterized suites pin how EvalBool, EvalNumber and EvalText coerce
 * a completion value, and the text tests check the GBK side of the engine and the duk_text CESU-8
 * conversions. Sandbox tests check that no host or engine-specific global reaches a script. Bounds
 * tests use the scoped switches and LoadBudget to show that runaway time, memory, nesting and
 * instance counts end the call, while that instance, or at least another one, stays usable.
 */
#include "platform/script/script_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/thread_names.h"
#include "support/engine_switches.h"
#include "platform/script/duktape/duk_text.h"
#include "support/test_files.h"

using script_engine::Engine;

namespace {

// Kept as raw bytes because the engine's Text side is GBK: these four bytes become a two-unit
// script string, as the round-trip test checks.
const Text kZhongWen = "\xD6\xD0\xCE\xC4";  // 中文 in GBK

// Only the exact name "JavaScript" is accepted, and the match is case-sensitive. A failed AddCode
// or a rejected name leaves the instance able to take the right name afterwards.
TEST(ScriptEngineCreate, FreshInstanceRunsJavaScriptOnly) {
  Engine engine = Engine::Create();
  ASSERT_TRUE(engine);
  EXPECT_FALSE(engine.AddCode("var a = 1"));  // no language yet
  EXPECT_FALSE(engine.SelectLanguage("VBScript"));
  EXPECT_FALSE(engine.SelectLanguage("javascript"));
  EXPECT_TRUE(engine.SelectLanguage("JavaScript"));
  EXPECT_TRUE(engine.AddCode("var a = 1"));
  EXPECT_EQ(engine.EvalNumber("a + 1"), 2);
}

// Every call on an empty engine returns its failure value: false, 0 or "". The override lives only
// in the inner block, so once that block closes Create succeeds again.
TEST(ScriptEngineCreate, SwitchMakesCreationFailAndEmptyEngineFailsEveryCall) {
  {
    CreationFails fails;
    Engine engine = Engine::Create();
    EXPECT_FALSE(engine);
    EXPECT_FALSE(engine.SelectLanguage("JavaScript"));
    EXPECT_FALSE(engine.AddCode("1"));
    EXPECT_FALSE(engine.EvalBool("true"));
    EXPECT_EQ(engine.EvalNumber("5"), 0);
    EXPECT_EQ(engine.EvalText("'x'"), "");
  }
  EXPECT_TRUE(Engine::Create());
}

// Each instance has its own global object and built-in prototypes. Adding to Array.prototype or
// nulling String.prototype.trim in a therefore leaves b's trim and arrays untouched.
TEST(ScriptEngineCreate, InstancesHaveSeparateGlobalsAndPrototypes) {
  Engine a = JavaScriptEngine();
  Engine b = JavaScriptEngine();
  ASSERT_TRUE(a.AddCode("var shared = 1; Array.prototype.extra = 7; String.prototype.trim = null;"));
  EXPECT_FALSE(b.EvalBool("typeof shared != 'undefined'"));
  EXPECT_TRUE(b.EvalBool("[].extra === undefined"));
  EXPECT_EQ(b.EvalText("' x '.trim()"), "x");
  EXPECT_EQ(a.EvalNumber("[].extra"), 7);
}

// Share and copying both add a reference. Release drops only the first handle, which then tests
// false and evaluates to 0, while the other handles still reach v.
TEST(ScriptEngineShare, ReferencesKeepTheInstanceUntilTheLastIsReleased) {
  Engine first = JavaScriptEngine();
  ASSERT_TRUE(first.AddCode("var v = 42"));
  Engine second = first.Share();
  first.Release();
  EXPECT_FALSE(first);
  EXPECT_EQ(first.EvalNumber("v"), 0);
  EXPECT_EQ(second.EvalNumber("v"), 42);
  Engine third = second;  // copying shares as well
  EXPECT_TRUE(third.AddCode("v = 43"));
  EXPECT_EQ(second.EvalNumber("v"), 43);
}

// A syntax error, a thrown Error and a ReferenceError each make AddCode return false. Globals
// defined by earlier successful calls, such as g, survive.
TEST(ScriptEngineAddCode, DeclarationsBecomeGlobalsAndErrorsFail) {
  Engine engine = JavaScriptEngine();
  EXPECT_TRUE(engine.AddCode("function twice(x) { return 2 * x } var g = twice(4)"));
  EXPECT_EQ(engine.EvalNumber("g"), 8);
  EXPECT_FALSE(engine.AddCode("var = ;"));
  EXPECT_FALSE(engine.AddCode("throw new Error('x')"));
  EXPECT_FALSE(engine.AddCode("undefinedName.member"));
  EXPECT_TRUE(engine.EvalBool("g == 8"));  // still usable after errors
}

struct BoolCase {
  const char* code;
  bool expected;
};

class EvalBoolCoercion : public testing::TestWithParam<BoolCase> {};

// The table shows that EvalBool is not JavaScript truthiness. Strings are read as decimal numbers
// after trimming, so 'abc', '' and '0x10' are false and ' 1e3 ' is true. Numbers are false only at
// zero or NaN, objects and arrays are true, and an undefined completion, a thrown error or a
// syntax error all give false.
TEST_P(EvalBoolCoercion, CoercesCompletionValue) {
  Engine engine = JavaScriptEngine();
  EXPECT_EQ(engine.EvalBool(GetParam().code), GetParam().expected) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Values, EvalBoolCoercion,
                         testing::Values(BoolCase{"true", true}, BoolCase{"false", false}, BoolCase{"3", true},
                                         BoolCase{"-0.5", true}, BoolCase{"0", false}, BoolCase{"0/0", false},
                                         BoolCase{"undefined", false}, BoolCase{"null", false},
                                         BoolCase{"'2'", true}, BoolCase{"' 1e3 '", true}, BoolCase{"'0'", false},
                                         BoolCase{"'0.0'", false}, BoolCase{"'abc'", false}, BoolCase{"''", false},
                                         BoolCase{"'0x10'", false}, BoolCase{"({})", true}, BoolCase{"[]", true},
                                         BoolCase{"var x = 1", false},  // completion value undefined
                                         BoolCase{"if (1) { 5 }", true}, BoolCase{"nosuchname", false},
                                         BoolCase{"(", false}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.code), info.index); });

struct NumberCase {
  const char* code;
  double expected;
};

class EvalNumberCoercion : public testing::TestWithParam<NumberCase> {};

// EvalNumber maps true to -1, not to JavaScript's 1. Strings are parsed with a sign, an exponent
// or a leading dot, but trailing junk such as '1x' gives 0, and so do [3], null, undefined and a
// throw. A result of 0 therefore cannot be told apart from a failure.
TEST_P(EvalNumberCoercion, CoercesCompletionValue) {
  Engine engine = JavaScriptEngine();
  EXPECT_EQ(engine.EvalNumber(GetParam().code), GetParam().expected) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Values, EvalNumberCoercion,
                         testing::Values(NumberCase{"1.5", 1.5}, NumberCase{"-7", -7}, NumberCase{"true", -1},
                                         NumberCase{"false", 0}, NumberCase{"'12.5'", 12.5},
                                         NumberCase{"'-3'", -3}, NumberCase{"'+4e1'", 40}, NumberCase{"'.5'", 0.5},
                                         NumberCase{"'x'", 0}, NumberCase{"'1x'", 0}, NumberCase{"''", 0},
                                         NumberCase{"undefined", 0}, NumberCase{"null", 0}, NumberCase{"[3]", 0},
                                         NumberCase{"throw 1", 0}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.code), info.index); });

struct TextCase {
  const char* code;
  const char* expected;
};

class EvalTextCoercion : public testing::TestWithParam<TextCase> {};

TEST_P(EvalTextCoercion, CoercesCompletionValue) {
  Engine engine = JavaScriptEngine();
  EXPECT_EQ(engine.EvalText(GetParam().code), GetParam().expected) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Values, EvalTextCoercion,
                         testing::Values(TextCase{"'abc'", "abc"}, TextCase{"undefined", ""}, TextCase{"null", ""},
                                         TextCase{"5", "5"}, TextCase{"0.1 + 0.2", "0.30000000000000004"},
                                         TextCase{"true", "true"}, TextCase{"[1, 'a']", "1,a"},
                                         TextCase{"({})", "[object Object]"}, TextCase{"'a\\u0000b'", "a"},
                                         TextCase{"({ toString: function () { throw 1 } })", ""},
                                         TextCase{"Symbol('s')", ""}, TextCase{"'x' +", ""}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.code), info.index); });

// Conversion runs in both directions. The GBK bytes become units whose first is 0x4E2D, and a
// string built in script comes back as GBK, so String.fromCharCode(0x6587) returns the last two
// bytes of kZhongWen.
TEST(ScriptEngineText, ChineseRoundTripsBothWays) {
  Engine engine = JavaScriptEngine();
  ASSERT_TRUE(engine.AddCode("var s = '" + kZhongWen + "'"));
  EXPECT_EQ(engine.EvalNumber("s.length"), 2);
  EXPECT_EQ(engine.EvalNumber("s.charCodeAt(0)"), 0x4E2D);
  EXPECT_EQ(engine.EvalText("s + '!'"), kZhongWen + "!");
  EXPECT_EQ(engine.EvalText("String.fromCharCode(0x6587)"), "\xCE\xC4");
}

// A character with no GBK form becomes one '?', so 'a' + U+0E01 + 'b' gives "a?b".
TEST(ScriptEngineText, CharactersWithoutGbkFormComeBackAsQuestionMarks) {
  Engine engine = JavaScriptEngine();
  EXPECT_EQ(engine.EvalText("'a' + String.fromCharCode(0x0E01) + 'b'"), "a?b");  // Thai
  // A lone surrogate and a pair both leave the engine without breaking the rest.
  const Text lone = engine.EvalText("'x' + String.fromCharCode(0xD800) + 'y'");
  // Only the ends are asserted for the lone surrogate; what stands between x and y is left open.
  EXPECT_EQ(lone.front(), 'x');
  EXPECT_EQ(lone.back(), 'y');
  // A surrogate pair written as escapes counts as two code units, as JavaScript lengths do.
  EXPECT_EQ(engine.EvalNumber("'\\uD83D\\uDE00'.length"), 2);
}

// Utf16ToCesu8 encodes each UTF-16 unit by itself, so a lone high surrogate becomes a three-byte
// sequence. DukStringToUtf16 reads both this form of a pair and a standard four-byte sequence back
// to the same pair.
TEST(ScriptEngineText, Cesu8EncodesEveryCodeUnitAlone) {
  EXPECT_EQ(duk_text::Utf16ToCesu8(u"A\u00E9\u4E2D"), "A\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(duk_text::Utf16ToCesu8(std::u16string(1, char16_t(0xD83D))), "\xED\xA0\xBD");
  const std::u16string pair = u"\U0001F600";
  EXPECT_EQ(duk_text::DukStringToUtf16(duk_text::Utf16ToCesu8(pair)), pair);
  EXPECT_EQ(duk_text::DukStringToUtf16("\xF0\x9F\x98\x80"), pair);  // a 4-byte form becomes a pair
}

// The cases show how bad bytes are replaced. A stray continuation byte is replaced without
// swallowing the z after it. A lead cut off at the end gives one U+FFFD per leftover byte. A full
// four-byte form above U+10FFFF gives a single U+FFFD.
TEST(ScriptEngineText, MalformedEngineBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\x80z", u"a\uFFFDz"},       // stray continuation byte
      {"a\xE4\xB8", u"a\uFFFD\uFFFD"},  // cut short at the end
      {"\xE4z", u"\uFFFDz"},         // lead without continuation
      {"\xF7\xBF\xBF\xBF", u"\uFFFD"},  // past U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(duk_text::DukStringToUtf16(c.bytes), c.expected);
}

TEST(ScriptEngineSandbox, NoHostFunctionsExist) {
  Engine engine = JavaScriptEngine();
  for (const char* name : {"print", "alert", "require", "module", "exports", "process", "console", "load",
                           "readFile", "XMLHttpRequest", "ActiveXObject", "WScript", "setTimeout"}) {
    // typeof on an undeclared name does not throw. The result "undefined" therefore proves the
    // call ran and the name is absent, whereas a failed call would give "".
    EXPECT_EQ(engine.EvalText(std::string("typeof ") + name), "undefined") << name;
  }
}

// A page's script sees the language, not the engine: nothing that sets
// finalizers, resumes coroutines, makes raw buffers or reads a clock.
TEST(ScriptEngineSandbox, NothingOfTheEngineIsOffered) {
  Engine engine = JavaScriptEngine();
  for (const char* expression :
       {"Duktape", "CBOR", "Buffer", "TextEncoder", "TextDecoder", "performance", "Uint8Array.allocPlain",
        "Uint8Array.plainOf", "this.Duktape", "globalThis.CBOR"}) {
    EXPECT_EQ(engine.EvalText(std::string("typeof ") + expression), "undefined") << expression;
  }
  // getOwnPropertyNames also lists non-enumerable properties, so this checks the global object
  // itself rather than name lookups.
  EXPECT_EQ(engine.EvalText("Object.getOwnPropertyNames(this).filter(function (n) {"
                            " return /^(Duktape|CBOR|Buffer|Text(En|De)coder|performance)$/.test(n) }).join()"),
            "");
  // The language's own globals stay.
  for (const char* name : {"JSON", "Reflect"}) EXPECT_EQ(engine.EvalText(std::string("typeof ") + name), "object");
  // The standard constructors remain functions, so Uint8Array stays while its allocPlain and
  // plainOf are gone.
  for (const char* name : {"Proxy", "Symbol", "ArrayBuffer", "Uint8Array", "DataView"}) {
    EXPECT_EQ(engine.EvalText(std::string("typeof ") + name), "function") << name;
  }
}

// Each loop shape is meant to get past a different check: a try/catch around the loop, a loop
// inside a called function, and a loop inside a sort comparator run by a built-in. Each must
// return false well within 5 s, and the instance must then still compute 6 * 7.
TEST(ScriptEngineBounds, RunawayEvaluationIsStoppedAndTheInstanceStaysUsable) {
  TimeLimit limit(std::chrono::milliseconds(200));
  Engine engine = JavaScriptEngine();
  for (const char* code : {"for (;;) {}", "while (true) { try { for (;;) {} } catch (e) {} }",
                           "function f() { for (;;) {} } f()", "[3, 1, 2].sort(function () { for (;;) {} })"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine.EvalBool(code)) << code;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5)) << code;
  }
  EXPECT_FALSE(engine.AddCode("for (;;) {}"));
  EXPECT_EQ(engine.EvalNumber("6 * 7"), 42);
}

// A built-in that runs out of time raises an error that the script may
// catch; the call must end there all the same, not when the executor next
// looks at the clock on its own (a fuzz finding: 1.6 s for a 10 ms limit).
TEST(ScriptEngineBounds, ATimeoutCaughtByTheScriptStillEndsTheCall) {
  using namespace std::chrono_literals;
  // Compiling a class of 4096 ranges is the built-in that runs out of time. The script catches the
  // error and loops again, so caught may reach at most 1.
  TimeLimit limit(100ms);
  Engine engine = JavaScriptEngine();
  EXPECT_FALSE(engine.EvalBool("var caught = 0; for (;;) { try { new RegExp('[' + 'a-b'.repeat(4096) + ']') } "
                               "catch (e) { caught++ } }"));
  EXPECT_LE(engine.EvalNumber("caught"), 1) << "the script went on after catching the timeout";
}

// A load's budget is the work of its thread, inside calls and between them
// (the reading of what they give): its waits (a person in a dialog, a slow
// pipe, a pause) spend none of it.
TEST(ScriptEngineBounds, ALoadBudgetCountsTheThreadsWorkNotItsWaits) {
  using namespace std::chrono_literals;
  // While budget lives, the thread's work across all calls counts against 600 ms. The 800 ms sleep
  // spends none of it, so the next call still succeeds.
  script_engine::LoadBudget budget(600ms);
  Engine engine = JavaScriptEngine();
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(engine.EvalNumber("6 * 7"), 42) << "the time asleep counted";
  EXPECT_FALSE(script_engine::LoadBudget::Spent());
  const auto start = std::chrono::steady_clock::now();
  // Almost the whole 600 ms is still left, so this loop runs more than 300 ms before it is
  // stopped. After that, Spent is true: later calls return failure values and Create returns an
  // empty engine.
  EXPECT_FALSE(engine.EvalBool("for (;;) {}"));  // takes what is left of the budget
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GT(took, 300ms);
  EXPECT_LT(took, 5s);
  EXPECT_TRUE(script_engine::LoadBudget::Spent());
  EXPECT_EQ(engine.EvalNumber("1"), 0) << "a spent budget starts no call";
  EXPECT_FALSE(Engine::Create()) << "nor makes an instance";
}

TEST(ScriptEngineBounds, WorkBetweenCallsSpendsTheBudget) {
  using namespace std::chrono_literals;
  script_engine::LoadBudget budget(300ms);
  Engine engine = JavaScriptEngine();
  // Busy outside any call, as a load reading what its calls gave.
  volatile unsigned long long sink = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!script_engine::LoadBudget::Spent() && std::chrono::steady_clock::now() - start < 10s) sink = sink + 1;
  EXPECT_TRUE(script_engine::LoadBudget::Spent());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(engine.EvalNumber("6 * 7"), 0) << "the work spent the budget";
}

TEST(ScriptEngineBounds, ALoadMakesSoManyInstancesAtMost) {
  // The cap is 3 instances for this test only. The fourth Create fails, and that failure itself
  // marks the budget spent.
  const ScopedOverride<int> most(script_engine::testing::EngineInstancesPerLoad(), 3);
  script_engine::LoadBudget budget;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Engine::Create()) << i;
  EXPECT_FALSE(script_engine::LoadBudget::Spent());
  EXPECT_FALSE(Engine::Create());
  EXPECT_TRUE(script_engine::LoadBudget::Spent()) << "the load stops there";
}

// Calls of built-ins that work for seconds or minutes inside one
// instruction (quadratic searches, sorts and compilations, collecting
// garbage under pressure): each ends by the call's limit and a small slack.
struct SlowCall {
  const char* name;
  const char* script;
};

class SlowBuiltIns : public testing::TestWithParam<SlowCall> {};

// Each script stays inside one built-in, or in a loop whose steps do little checkable work, for
// longer than the 300 ms limit. The result of EvalBool is ignored: only the time matters, which
// must be under 2.3 s, and the instance must answer 6 * 7 afterwards.
TEST_P(SlowBuiltIns, EndByTheCallsLimit) {
  using namespace std::chrono_literals;
  TimeLimit limit(300ms);
  // 64 << 20 is 67,108,864 bytes, the ceiling that the memory-pressure cases run into.
  MemoryLimit memory(std::size_t{64} << 20);
  Engine engine = JavaScriptEngine();
  const auto start = std::chrono::steady_clock::now();
  engine.EvalBool(GetParam().script);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, 300ms + 2s) << GetParam().script;
  EXPECT_EQ(engine.EvalNumber("6 * 7"), 42) << "the instance stays usable";
}

// Test names come from each case's name field. ReduceOverAHugeSparseArray uses 4294967295, the
// largest array length JavaScript allows.
INSTANTIATE_TEST_SUITE_P(
    Calls, SlowBuiltIns,
    testing::Values(
        SlowCall{"QuadraticIndexOf", "'a'.repeat(2000000).indexOf('a'.repeat(1000000) + 'b')"},
        SlowCall{"QuadraticLastIndexOf", "'a'.repeat(2000000).lastIndexOf('a'.repeat(1000000) + 'b')"},
        SlowCall{"QuadraticIncludes", "'a'.repeat(2000000).includes('a'.repeat(1000000) + 'b')"},
        SlowCall{"QuadraticSplit", "'a'.repeat(2000000).split('a'.repeat(1000000) + 'b').length"},
        SlowCall{"QuadraticReplace", "'a'.repeat(2000000).replace('a'.repeat(1000000) + 'b', '').length"},
        SlowCall{"LongScansInALoop", "var a = 'x'.repeat(30000000), c; for (;;) { c = a.indexOf('y') }"},
        SlowCall{"IndexKeysInReverse", "var o = {}; for (var i = 100000; i > 0; i--) o[i] = 1; Object.keys(o).length"},
        SlowCall{"CaseFoldedClasses", "new RegExp('[\\u0000-\\uffff]'.repeat(1000), 'i')"},
        SlowCall{"ManyAlternatives", "new RegExp('a|'.repeat(100000) + 'a')"},
        SlowCall{"CopiedQuantifiedAtoms", "new RegExp('(?:' + 'a'.repeat(24000) + '|b){0,1000}')"},
        SlowCall{"ClassOfManyRanges", "new RegExp('[' + 'a-b'.repeat(300000) + ']').test('z'.repeat(100000))"},
        SlowCall{"BackReferences", "/(a*)\\1b/.test('a'.repeat(100000))"},
        // Local variables: no property is read or written in the loop, so
        // only the work charged to the executor stops it.
        SlowCall{"ConcatenationInALoop", "(function () { var s = 'x'.repeat(20000000), t; for (;;) { t = s + 'y' } })()"},
        SlowCall{"ComparisonInALoop", "(function () { var a = 'x'.repeat(15000000), b = a.slice(0, -1) + 'y', c; "
                                      "for (;;) { c = a < b } })()"},
        // Long scans in loops that do one kind of property access each.
        SlowCall{"PropertyReadsInALoop",
                 "(function () { var o = {x: 'x'.repeat(30000000)}, c; for (;;) { c = o.x.indexOf('y') } })()"},
        SlowCall{"PropertyWritesInALoop", "(function () { var a = 'x'.repeat(30000000), f = a.indexOf.bind(a), o = {}; "
                                          "for (;;) { o.c = f('y') } })()"},
        SlowCall{"PropertyTestsInALoop", "(function () { var a = 'x'.repeat(30000000), f = a.indexOf.bind(a), o = {}, c; "
                                         "for (;;) { c = ('k' in o) + f('y') } })()"},
        SlowCall{"CatastrophicBacktracking", "/(a+)+b/.test('a'.repeat(40))"},
        SlowCall{"CaseConversion", "'\u0101'.repeat(5000000).toUpperCase().length"},
        SlowCall{"ReduceOverAHugeSparseArray",
                 "var a = []; a.length = 4294967295; a.reduce(function (x) { return x }, 0)"},
        SlowCall{"SortOfALongString", "var s = 'x'.repeat(1000000), a = []; for (var i = 0; i < 200000; i++) "
                                      "a.push(s); a.sort().length"},
        SlowCall{"PushingAfterOutOfMemory",
                 "var a = []; for (;;) { try { a.push(new Array(100000).join('x')) } catch (e) {} }"},
        // The chain is the function's own, so the call's end frees it: a
        // chain left in a global would keep the memory full, and then the
        // next call could not even compile.
        SlowCall{"LongChainUnderPressure",
                 "(function () { var h = {}, t = h; try { for (;;) { t.n = {}; t = t.n } } catch (e) {} "
                 "for (;;) { try { t.n = {}; t = t.n } catch (x) {} } })()"},
        SlowCall{"CollidingStrings",
                 "var parts = []; for (var k = 0; k < 20000; k++) parts.push('\"' + 'x'.repeat(1020) + "
                 "String.fromCharCode(97 + k % 26, 97 + (k / 26 | 0) % 26, 97 + (k / 676 | 0) % 26) + 'x\"'); "
                 "JSON.parse('[' + parts.join() + ']').length"}),
    [](const testing::TestParamInfo<SlowCall>& info) { return std::string(info.param.name); });

// With 16 MiB, both doubling a string and pushing objects fail as script errors rather than
// aborting. Once the globals are nulled, the instance allocates again: 1000 empty elements joined
// by 'ab' give 999 separators, 1998 characters.
TEST(ScriptEngineBounds, AllocationPastTheMemoryLimitFailsAsScriptError) {
  MemoryLimit limit(16u << 20);
  Engine engine = JavaScriptEngine();
  ASSERT_TRUE(engine);
  EXPECT_FALSE(engine.EvalBool("var s = 'x'; for (;;) { s = s + s } true"));
  EXPECT_FALSE(engine.EvalBool("var a = []; for (var i = 0; ; i++) a.push({ n: i }); true"));
  EXPECT_TRUE(engine.AddCode("a = null; s = null"));
  EXPECT_EQ(engine.EvalNumber("new Array(1000).join('ab').length"), 1998);
}

// 1024 bytes is too little to create an instance, so Create itself returns an empty engine.
TEST(ScriptEngineBounds, TooSmallMemoryLimitMakesCreationFail) {
  MemoryLimit limit(1024);
  EXPECT_FALSE(Engine::Create());
}

// Eight nestings must fail as script errors: 3000 nested function declarations, 100,000
// parentheses, 100,000 nested array literals in code and in JSON.parse, stringifying a nested
// array of the same depth, String of it, 1,000,000-deep recursion, and 100,000 regexp groups.
// After them the instance must still read a four-level array.
void ExpectDeepNestingFails() {
  Engine engine = JavaScriptEngine();
  std::string functions;
  for (int i = 0; i < 3000; ++i) functions += "function f" + std::to_string(i) + "() {";
  EXPECT_FALSE(engine.AddCode(functions + std::string(3000, '}')));
  EXPECT_FALSE(engine.AddCode("var p = " + std::string(100000, '(') + "1" + std::string(100000, ')')));
  const int depth = 100000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_FALSE(engine.AddCode("var deep = " + nested));
  // nested holds only brackets, so it fits inside the single-quoted string unescaped.
  EXPECT_FALSE(engine.EvalBool("JSON.parse('" + nested + "') != null"));
  EXPECT_FALSE(engine.EvalBool("var d = []; for (var i = 0; i < " + std::to_string(depth) +
                               "; i++) d = [d]; JSON.stringify(d) != ''"));
  // depth * 10 gives a recursion depth of 1,000,000.
  EXPECT_FALSE(engine.EvalBool("function r(n) { return n ? 1 + r(n - 1) : 1 } r(" + std::to_string(depth * 10) + ")"));
  EXPECT_FALSE(engine.EvalBool("String(d) == ''"));
  EXPECT_FALSE(engine.EvalBool("new RegExp('" + std::string(depth, '(') + std::string(depth, ')') + "') != null"));
  EXPECT_EQ(engine.EvalNumber("[[[[1]]]][0][0][0][0]"), 1);
}

TEST(ScriptEngineBounds, DeepNestingFailsCleanly) { ExpectDeepNestingFails(); }

// A std::thread gets the platform's default stack for new threads, which need not match the main
// thread's.
TEST(ScriptEngineBounds, DeepNestingFailsCleanlyOnAWorkerThread) { std::thread(ExpectDeepNestingFails).join(); }

// The native stack is looked at, not assumed: a thread with a small stack
// fails the same calls cleanly.
DWORD WINAPI ExpectDeepNestingFailsOnThisThread(void*) {
  ExpectDeepNestingFails();
  return 0;
}

TEST(ScriptEngineBounds, DeepNestingFailsCleanlyOnASmallStack) {
  DWORD id = 0;
  // 512 << 10 is 524,288 bytes passed as the thread's stack size. Nesting must still fail cleanly
  // with it, since the engine checks the native stack.
  HANDLE thread = CreateThread(nullptr, 512 << 10, ExpectDeepNestingFailsOnThisThread, nullptr, 0, &id);
  ASSERT_NE(thread, nullptr);
  // The wait of 120,000 ms ends the test if the thread never finishes.
  EXPECT_EQ(WaitForSingleObject(thread, 120000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST(ScriptEngineBounds, FatalErrorBreaksOnlyThatInstance) {
  Engine broken = JavaScriptEngine();
  Engine other = JavaScriptEngine();
  ASSERT_TRUE(broken.AddCode("var v = 1"));
  // After this hook the broken instance fails every call, while the separate instance still
  // evaluates.
  script_engine::testing::RaiseFatalError(broken);
  EXPECT_FALSE(broken.EvalBool("v == 1"));
  EXPECT_EQ(broken.EvalText("'x'"), "");
  EXPECT_EQ(other.EvalNumber("2"), 2);
}

}  // namespace
