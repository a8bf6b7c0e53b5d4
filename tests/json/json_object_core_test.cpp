// Construction, Init, Parse, Clear, ToJson, ResolvePath, copies, COM counts
// and the state without engine.
#include "json/json_object.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/engine_switches.h"
#include "support/generated_page.h"
#include "json/engine_ref.h"
#include "platform/core/codepage.h"
#include "platform/core/com.h"
#include "support/test_files.h"

namespace {

// A new object names its root da and serialises it as an empty object. It already holds the script
// globals str_Code, str_reg and the three get__ functions. The exact code unit and length of
// str_Code are pinned here, so changing that global breaks this test.
TEST(JsonObjectConstruction, StartsWithAnEmptyDocumentAndTheGlobals) {
  JsonObject json;
  EXPECT_EQ(json.m_name, "da");
  ASSERT_TRUE(json.m_engine);
  EXPECT_EQ(json.ToJson(), "{}");
  EXPECT_EQ(json.m_engine.EvalNumber("str_Code.charCodeAt(0)"), 9216);
  EXPECT_EQ(json.m_engine.EvalNumber("str_Code.length"), 1);
  EXPECT_TRUE(json.m_engine.EvalBool("str_reg.global && str_reg.test(str_Code)"));
  EXPECT_TRUE(json.m_engine.EvalBool("typeof get__count == 'function' && typeof get__name_All == 'function' && "
                                     "typeof get__extend == 'function'"));
}

// After a's Parse, b still reads {}, and after b's SetText, a's text is unchanged. Neither
// object's writes reach the other's root.
TEST(JsonObjectConstruction, ObjectsNeverSeeEachOthersRoot) {
  JsonObject a;
  JsonObject b;
  ASSERT_TRUE(a.Parse("{\"only\":\"a\"}"));
  EXPECT_EQ(b.ToJson(), "{}");
  EXPECT_TRUE(b.SetText("x", "1"));
  EXPECT_EQ(a.ToJson(), "{\"only\":\"a\"}");
}

// The counts are those of the layer's own COM calls (Windows counts its own).
#ifndef _WIN32
struct ComCounts {
  // Both counts are snapshots taken at construction. The Since methods give only the calls made
  // afterwards, so COM calls made by earlier tests do not affect the checks.
  int initialized = com::InitializeCount();
  int uninitialized = com::UninitializeCount();
  int InitializedSince() const { return com::InitializeCount() - initialized; }
  int UninitializedSince() const { return com::UninitializeCount() - uninitialized; }
};

// Trace: construction gives 1, Parse 2, Init 3. The copy adds no Initialize, but its destructor
// adds one Uninitialize. Extract constructs and parses a new object, so 3 + 2 = 5. Leaving the
// scope destroys extracted and json, so 1 + 2 = 3 Uninitializes.
TEST(JsonObjectCom, InitAndDestructorCountOnceOnTheirThread) {
  ComCounts counts;
  {
    JsonObject json;
    EXPECT_EQ(counts.InitializedSince(), 1);
    json.Parse("[1]");  // Parse re-runs Init
    EXPECT_EQ(counts.InitializedSince(), 2);
    json.Init();
    EXPECT_EQ(counts.InitializedSince(), 3);
    EXPECT_EQ(counts.UninitializedSince(), 0);
    {
      JsonObject copy(json);  // a copy initialises nothing
      EXPECT_EQ(counts.InitializedSince(), 3);
    }
    EXPECT_EQ(counts.UninitializedSince(), 1);
    auto extracted = json.Extract("");  // construction and Parse of the new object
    EXPECT_EQ(counts.InitializedSince(), 5);
  }
  EXPECT_EQ(counts.UninitializedSince(), 3);
}

// The object is built on the main thread, which counts one Initialize there. It is then parsed and
// destroyed on the worker. The worker's counts gain the Parse's Initialize and the destructor's
// Uninitialize, while the main thread's counts gain nothing more, so the counts are kept per
// thread.
TEST(JsonObjectCom, CountsLandOnTheThreadThatRunsInitAndDestructor) {
  ComCounts mainCounts;
  auto json = std::make_unique<JsonObject>();
  std::thread worker([&] {
    ComCounts workerCounts;
    EXPECT_TRUE(json->Parse("{\"n\":1}"));
    EXPECT_EQ(json->GetNumber("n"), 1);
    EXPECT_EQ(workerCounts.InitializedSince(), 1);
    // reset runs the destructor here on the worker, so its Uninitialize is counted on this thread.
    json.reset();
    EXPECT_EQ(workerCounts.UninitializedSince(), 1);
  });
  worker.join();
  EXPECT_EQ(mainCounts.InitializedSince(), 1);
  EXPECT_EQ(mainCounts.UninitializedSince(), 0);
}

// With CreationFails in scope the object gets no engine. Construction still counts one Initialize
// and the destructor one Uninitialize.
TEST(JsonObjectCom, DestructorCountsAlsoWithoutEngine) {
  ComCounts counts;
  {
    CreationFails fails;
    JsonObject json;
    EXPECT_FALSE(json.m_engine);
  }
  EXPECT_EQ(counts.InitializedSince(), 1);
  EXPECT_EQ(counts.UninitializedSince(), 1);
}
#endif

// One Parse case: the text, the expected return value and the expected ToJson afterwards.
struct ParseCase {
  const char* text;
  bool result;
  const char* json;  // ToJson afterwards
};

class JsonObjectParse : public testing::TestWithParam<ParseCase> {};

// Each case first stores before. The last check therefore shows that Parse replaces the whole
// document, including when it returns false.
TEST_P(JsonObjectParse, ResultAndDocument) {
  JsonObject json;
  ASSERT_TRUE(json.SetText("before", "1"));
  EXPECT_EQ(json.Parse(GetParam().text), GetParam().result) << GetParam().text;
  EXPECT_EQ(json.ToJson(), GetParam().json) << GetParam().text;
  EXPECT_FALSE(json.Exists("before"));
}

// The text null yields a null root, yet Parse returns false for it, as for a syntax error; ToJson
// gives null in both cases. Only texts that leave the root undefined give an empty ToJson.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonObjectParse,
    testing::Values(ParseCase{"{\"a\":[1,2,{\"b\":null}]}", true, "{\"a\":[1,2,{\"b\":null}]}"},
                    ParseCase{"[]", true, "[]"}, ParseCase{" 0 ", true, "0"}, ParseCase{"false", true, "false"},
                    ParseCase{"null", false, "null"},
                    // Not an expression: the root stays null.
                    ParseCase{"{\"a\":", false, "null"}, ParseCase{"}", false, "null"},
                    // No text: eval() gives undefined, which has no JSON text.
                    ParseCase{"", false, ""},
                    // The text is an expression, and eval runs a string value as code.
                    ParseCase{"\"\"", false, ""}, ParseCase{"\"1+2\"", true, "3"},
                    ParseCase{"\"word\"", false, "null"}, ParseCase{"{'single':'quotes'}", true, "{\"single\":\"quotes\"}"}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.text), info.index); });

// After an empty text, da itself is undefined rather than null. GetCount gives 0 and GetType gives
// kMissing.
TEST(JsonObjectParse, EmptyTextLeavesRootUndefined) {
  JsonObject json;
  EXPECT_FALSE(json.Parse(""));
  EXPECT_EQ(json.GetCount(), 0);
  EXPECT_EQ(json.GetType(), JsonObject::kMissing);
  EXPECT_TRUE(json.m_engine.EvalBool("da === undefined"));
}

// A global and a prototype change added to the engine are gone after Parse, because Parse runs on
// a new instance. The Engine handle taken before keeps the old instance alive, and it still sees
// leftover. A failing Parse also drops the previous document.
TEST(JsonObjectParse, EveryParseStartsFromAFreshInstance) {
  JsonObject json;
  ASSERT_TRUE(json.m_engine.AddCode("var leftover = 1; Object.prototype.polluted = 1;"));
  script_engine::Engine before = json.GetEngine();
  ASSERT_TRUE(json.Parse("{\"a\":1}"));
  EXPECT_FALSE(json.m_engine.EvalBool("typeof leftover != 'undefined'"));
  EXPECT_FALSE(json.m_engine.EvalBool("({}).polluted == 1"));
  EXPECT_TRUE(before.EvalBool("leftover == 1"));  // the old instance, still held here
  EXPECT_FALSE(json.Parse("{"));
  EXPECT_FALSE(json.Exists("a"));
}

// CreationFails ends with the lambda, so an engine could be created by the time Parse runs.
// m_engine staying empty shows that Parse makes no new attempt.
TEST(JsonObjectParse, WithoutEngineFailsAndIsNotRetried) {
  auto json = [] {
    CreationFails fails;
    return std::make_unique<JsonObject>();
  }();
  EXPECT_FALSE(json->Parse("{\"a\":1}"));
  EXPECT_FALSE(json->m_engine);
}

// The 200 ms TimeLimit stops the endless loop, and 100000 nested brackets also fail. Afterwards
// ToJson gives null, and the next Parse on the same object works, reading the value four levels
// down.
TEST(JsonObjectParse, RunawayOrDeepTextFailsAndTheObjectRecovers) {
  TimeLimit limit(std::chrono::milliseconds(200));
  JsonObject json;
  EXPECT_FALSE(json.Parse("(function () { for (;;) {} })()"));
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(json.Parse(deep));
  EXPECT_EQ(json.ToJson(), "null");
  EXPECT_TRUE(json.Parse("[[[[1]]]]"));
  EXPECT_EQ(json.GetNumber("[0][0][0][0]"), 1);
}

// Clear resets the root to an empty object, even when the document was an array.
TEST(JsonObjectClear, EmptiesTheDocument) {
  JsonObject json;
  ASSERT_TRUE(json.Parse("[1,2,3]"));
  EXPECT_TRUE(json.Clear());
  EXPECT_EQ(json.ToJson(), "{}");
}

struct ResolveCase {
  const char* path;
  const char* resolved;
  bool result;
};

class JsonObjectResolvePath : public testing::TestWithParam<ResolveCase> {};

// ResolvePath rewrites path in place into an expression under da and returns whether it names an
// existing value. The rewrite is kept even when the result is false.
TEST_P(JsonObjectResolvePath, RewritesInPlace) {
  JsonObject json;
  ASSERT_TRUE(json.Parse("{\"x\":1,\"a\":{\"b\":[5]},\"list\":[0]}"));
  Text path = GetParam().path;
  EXPECT_EQ(json.ResolvePath(path), GetParam().result) << GetParam().path;
  EXPECT_EQ(path, GetParam().resolved);
}

// da.x stays as written because that member exists. da.y does not exist, so it becomes da.da.y and
// still fails. data and d begin like da but are prefixed like any other name. [0] becomes da[0]
// and is false on this object root.
INSTANTIATE_TEST_SUITE_P(Paths, JsonObjectResolvePath,
                         testing::Values(ResolveCase{"", "da", true}, ResolveCase{"da", "da", true},
                                         ResolveCase{"x", "da.x", true}, ResolveCase{"da.x", "da.x", true},
                                         ResolveCase{"da.y", "da.da.y", false}, ResolveCase{"a.b", "da.a.b", true},
                                         ResolveCase{"a.b[0]", "da.a.b[0]", true},
                                         ResolveCase{"[0]", "da[0]", false}, ResolveCase{"list[0]", "da.list[0]", true},
                                         ResolveCase{"data", "da.data", false}, ResolveCase{"d", "da.d", false},
                                         ResolveCase{"q.r", "da.q.r", false}),
                         [](const auto& info) { return test_files::CaseName(std::string("path ") + info.param.path, info.index); });

// With an array root, [0] becomes da[0] and resolves. GetText takes a const path and leaves the
// caller's text as given.
TEST(JsonObjectResolvePath, ArrayRootAndOtherOperationsLeaveTheCallersPath) {
  JsonObject json;
  ASSERT_TRUE(json.Parse("[\"first\"]"));
  Text path = "[0]";
  EXPECT_TRUE(json.ResolvePath(path));
  EXPECT_EQ(path, "da[0]");
  const Text kept = "[0]";
  EXPECT_EQ(json.GetText(kept), "first");
  EXPECT_EQ(kept, "[0]");
}

// A copy shares the original's document: writes through either show in the other. The shared
// document stays readable after the original is destroyed.
TEST(JsonObjectCopy, CopiesShareOneDocumentAndOutliveTheOriginal) {
  auto original = std::make_unique<JsonObject>();
  ASSERT_TRUE(original->Parse("{\"n\":1}"));
  JsonObject copy(*original);
  EXPECT_EQ(copy.m_name, "da");
  EXPECT_TRUE(original->SetNumber("n", 2));
  EXPECT_EQ(copy.GetNumber("n"), 2);
  copy.SetText("t", "x");
  EXPECT_EQ(original->GetText("t"), "x");
  original.reset();
  EXPECT_EQ(copy.ToJson(), "{\"n\":2,\"t\":\"x\"}");
}

// Parse moves only the object it is called on to a new instance, so the original keeps the
// document it shared with the copy.
TEST(JsonObjectCopy, ParseOnACopyDetachesOnlyTheCopy) {
  JsonObject original;
  ASSERT_TRUE(original.SetText("kept", "1"));
  JsonObject copy(original);
  ASSERT_TRUE(copy.Parse("[1]"));
  EXPECT_EQ(original.GetText("kept"), "1");
  EXPECT_EQ(copy.ToJson(), "[1]");
}

// Assignment drops the target's own document, and from then on the target shares the source's
// document. A write through the target is read back from the source.
TEST(JsonObjectCopy, AssignmentSharesTheSourcesDocument) {
  JsonObject source;
  ASSERT_TRUE(source.Parse("{\"s\":1}"));
  JsonObject target;
  ASSERT_TRUE(target.Parse("{\"t\":1}"));
  target = source;
  EXPECT_EQ(target.ToJson(), "{\"s\":1}");
  target.SetNumber("s", 5);
  EXPECT_EQ(source.GetNumber("s"), 5);
  target = target;  // self-assignment keeps the document
  EXPECT_EQ(target.GetNumber("s"), 5);
}

// SetText stores a backslash as another character, so da.plain holds none. GetText and ToJson turn
// it back into a single backslash. A backslash that came from Parse is a real one: GetText shows
// it once, and both JSON forms escape it as two.
TEST(JsonObjectBackslash, PlainBackslashesStaySingleAndParsedOnesShowEscaped) {
  JsonObject json;
  json.SetText("plain", "C:\\dir\\n");
  EXPECT_EQ(json.GetText("plain"), "C:\\dir\\n");
  EXPECT_EQ(json.GetText("plain", true), "\"C:\\dir\\n\"");
  EXPECT_EQ(json.ToJson(), "{\"plain\":\"C:\\dir\\n\"}");
  EXPECT_TRUE(json.m_engine.EvalBool("da.plain.indexOf('\\\\') < 0"));  // stored as the substitute

  ASSERT_TRUE(json.Parse("{\"parsed\":\"a\\\\b\"}"));
  EXPECT_EQ(json.GetText("parsed"), "a\\b");
  EXPECT_EQ(json.GetText("parsed", true), "\"a\\\\b\"");
  EXPECT_EQ(json.ToJson(), "{\"parsed\":\"a\\\\b\"}");
}

// Without an engine each method answers with false, 0, an empty text or kUnknown. ResolvePath
// still rewrites the path to da.a, and GetMemberNames still clears names.
TEST(JsonObjectWithoutEngine, EveryOperationAnswersAsForAScriptError) {
  CreationFails fails;
  JsonObject json;
  TextArray names{"old"};
  EXPECT_FALSE(json.Parse("[1]"));
  EXPECT_FALSE(json.Clear());
  EXPECT_EQ(json.ToJson(), "");
  EXPECT_FALSE(json.SetText("a", "1"));
  EXPECT_FALSE(json.SetText("a", "{}", true));
  EXPECT_FALSE(json.SetJson("a", "1"));
  Text path = "a";
  EXPECT_FALSE(json.ResolvePath(path));
  EXPECT_EQ(path, "da.a");
  EXPECT_FALSE(json.Exists());
  EXPECT_EQ(json.GetType(), JsonObject::kUnknown);
  EXPECT_EQ(json.GetText(), "");
  EXPECT_EQ(json.GetMemberNames(names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(json.GetCount(), 0);
  EXPECT_FALSE(json.AppendItem("1", "a", true));
  EXPECT_EQ(json.GetItemText(0, {}, true), "");
  EXPECT_FALSE(json.SetItem(0, "a", "1", true));
  EXPECT_FALSE(json.RemoveItem(0));
  EXPECT_FALSE(json.Delete("a"));
  EXPECT_FALSE(json.SetNumber("a", 1));
  EXPECT_EQ(json.GetNumber(), 0);
  EXPECT_EQ(json.GetJson(), "");
  EXPECT_FALSE(json.GetEngine());
  // The objects handed out have no engine either: they answer as it does.
  std::unique_ptr<JsonObject> parts[] = {json.Extract(), json.ExtractItem(0)};
  // Extract and ExtractItem still return objects rather than null, and neither returned object has
  // an engine.
  for (const auto& part : parts) {
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->GetEngine());
    EXPECT_EQ(part->ToJson(), "");
    EXPECT_FALSE(part->Exists());
  }
}

}  // namespace

namespace {

// The memory a list is given follows its size: the largest page of the
// benchmarks (50,000 questions), read by one engine as the object was
// first built, fits in half of what its text is given; a list of a few
// bytes gets a small engine, in which a growing array runs out soon.
TEST(JsonObjectMemory, FollowsTheListsSize) {
  const std::string page = sample::GeneratedPage(50000);
  // The list lies between value = ' and the questoinList attribute. 9 is the length of value = ',
  // so from points just past the opening quote.
  const std::size_t from = page.find("value = '") + 9;
  // The list is converted to GBK before sizing, so list.size() is the byte count of the GBK text.
  const Text list = Utf8ToGbkText(page.substr(from, page.find("' id='questoinList'") - from));
  const std::size_t given = script_engine::MemoryForText::For(list.size());
  EXPECT_GE(given, 2 * list.size()) << "the list itself must fit twice";
  {
    // Forcing one engine per object makes the list go through a single engine. That engine runs
    // under a MemoryLimit of half the budget, with 50000 questions expected back.
    const ScopedOverride<bool> oneEngine(json::OneEnginePerObject(), true);
    const MemoryLimit half(given / 2);
    const TimeLimit unhurried(std::chrono::minutes(5));  // memory is asked here, not speed (sanitizer builds are slow)
    const script_engine::MemoryForText memory(list.size());
    JsonObject json;
    ASSERT_TRUE(json.Parse(list)) << "the largest page in half of " << given << " bytes";
    EXPECT_EQ(json.GetCount(), 50000);
  }
  // The script grows an array without end. Its few bytes get a budget of at most 64 << 20 bytes,
  // and the Parse below must fail.
  const Text bomb = "(function(){var a=[];for(;;){a.push([1,2,3,4,5,6,7,8])}})()";
  EXPECT_LE(script_engine::MemoryForText::For(bomb.size()), std::size_t{64} << 20);
  const script_engine::MemoryForText memory(bomb.size());
  JsonObject json;
  EXPECT_FALSE(json.Parse(bomb));
}

}  // namespace
