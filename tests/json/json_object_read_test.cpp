// The reading operations: Exists, GetType, GetText, GetItemText, GetJson,
// GetMemberNames, GetCount, GetNumber, Extract, ExtractItem, GetEngine.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "json/engine_ref.h"
#include "json/json_object.h"
#include "support/test_files.h"

namespace {

// One document holds a member of each type, a numeric string, a mixed array and a member whose
// name and value are non-ASCII bytes. Every JsonObjectRead test parses it afresh in SetUp.
const char* const kDocument =
    "{\"s\":\"text\",\"a\":[1,2],\"o\":{\"k\":1},\"n\":5,\"b\":true,\"f\":false,\"z\":null,"
    "\"numeric\":\"12.5\",\"items\":[\"x\",5,{\"k\":1},null],\"\xD6\xD0\":\"\xCE\xC4\"}";

class JsonObjectRead : public testing::Test {
 protected:
  // ASSERT in SetUp stops the test if the document fails to parse, so no later check runs on a
  // partial document.
  void SetUp() override { ASSERT_TRUE(json.Parse(kDocument)); }
  JsonObject json;
};

struct TypeCase {
  const char* path;
  int type;
};

class JsonObjectGetType : public JsonObjectRead, public testing::WithParamInterface<TypeCase> {};

// Type codes as the cases use them: 6 string, 5 array, 4 object (the root too), 2 number, 1
// boolean, and 0 for null or a missing member. A path whose parent is missing gives -1.
TEST_P(JsonObjectGetType, GivesTheTypeCode) { EXPECT_EQ(json.GetType(GetParam().path), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(Paths, JsonObjectGetType,
                         testing::Values(TypeCase{"s", 6}, TypeCase{"a", 5}, TypeCase{"o", 4}, TypeCase{"", 4},
                                         TypeCase{"n", 2}, TypeCase{"b", 1}, TypeCase{"z", 0},
                                         TypeCase{"missing", 0}, TypeCase{"missing.child", -1},
                                         TypeCase{"items[2]", 4}, TypeCase{"\xD6\xD0", 6}),
                         [](const auto& info) { return test_files::CaseName(std::string("path ") + info.param.path, info.index); });

// Exists is false for null as well as for missing paths. It is true for false and for an array
// element.
TEST_F(JsonObjectRead, ExistsForValuesOnly) {
  EXPECT_TRUE(json.Exists());
  EXPECT_TRUE(json.Exists("f"));
  EXPECT_TRUE(json.Exists("items[0]"));
  EXPECT_FALSE(json.Exists("z"));
  EXPECT_FALSE(json.Exists("missing"));
  EXPECT_FALSE(json.Exists("missing.child"));
}

struct TextCase {
  const char* path;
  const char* plain;
  const char* asJson;
};

class JsonObjectGetText : public JsonObjectRead, public testing::WithParamInterface<TextCase> {};

// GetText with true and GetJson give the same JSON form. The plain form is the value's string
// conversion, so an array reads 1,2 and an object reads [object Object].
TEST_P(JsonObjectGetText, PlainAndJsonForms) {
  EXPECT_EQ(json.GetText(GetParam().path), GetParam().plain);
  EXPECT_EQ(json.GetText(GetParam().path, true), GetParam().asJson);
  EXPECT_EQ(json.GetJson(GetParam().path), GetParam().asJson);
}

// null gives an empty plain form but the JSON text null. Missing paths give empty text in both
// forms.
INSTANTIATE_TEST_SUITE_P(Paths, JsonObjectGetText,
                         testing::Values(TextCase{"s", "text", "\"text\""}, TextCase{"n", "5", "5"},
                                         TextCase{"b", "true", "true"}, TextCase{"a", "1,2", "[1,2]"},
                                         TextCase{"o", "[object Object]", "{\"k\":1}"},
                                         TextCase{"z", "", "null"}, TextCase{"missing", "", ""},
                                         TextCase{"missing.child", "", ""},
                                         TextCase{"\xD6\xD0", "\xCE\xC4", "\"\xCE\xC4\""}),
                         [](const auto& info) { return test_files::CaseName(std::string("path ") + info.param.path, info.index); });

// Plain GetItemText reads only string elements, while GetText converts the same number to 5. With
// true, any element comes back as JSON. An out-of-range index, a negative index or a missing array
// gives empty text.
TEST_F(JsonObjectRead, GetItemTextReadsOnlyStringsInPlainForm) {
  EXPECT_EQ(json.GetItemText(0, "items"), "x");
  EXPECT_EQ(json.GetItemText(1, "items"), "");  // a number has no replace
  EXPECT_EQ(json.GetText("items[1]"), "5");
  EXPECT_EQ(json.GetItemText(1, "items", true), "5");
  EXPECT_EQ(json.GetItemText(2, "items", true), "{\"k\":1}");
  EXPECT_EQ(json.GetItemText(3, "items", true), "null");
  EXPECT_EQ(json.GetItemText(3, "items"), "");
  EXPECT_EQ(json.GetItemText(9, "items", true), "");
  EXPECT_EQ(json.GetItemText(-1, "items", true), "");
  EXPECT_EQ(json.GetItemText(0, "missing", true), "");
}

// This is the call sequence a renderer uses: count the list, take one item as JSON, and parse it
// into its own object. Clear then leaves {} ready for the next item.
TEST(JsonObjectGetItemText, RendererCallFormsOnAQuestionList) {
  JsonObject list;
  ASSERT_TRUE(list.Parse("[{\"num\":1,\"question\":\"q\"},{\"num\":2}]"));
  const int n = list.GetCount();
  ASSERT_EQ(n, 2);
  JsonObject item;
  ASSERT_TRUE(item.Parse(list.GetItemText(1, {}, true)));
  EXPECT_EQ(item.GetText(Text("num")), "2");
  item.Clear();
  EXPECT_EQ(item.ToJson(), "{}");
}

struct CountCase {
  const char* path;
  int count;
};

class JsonObjectGetCount : public JsonObjectRead, public testing::WithParamInterface<CountCase> {};

// GetCount is nonzero only for arrays. Objects, the root object, scalars and missing paths all
// give 0.
TEST_P(JsonObjectGetCount, LengthOfArraysOnly) { EXPECT_EQ(json.GetCount(GetParam().path), GetParam().count); }

INSTANTIATE_TEST_SUITE_P(Paths, JsonObjectGetCount,
                         testing::Values(CountCase{"a", 2}, CountCase{"items", 4}, CountCase{"", 0},
                                         CountCase{"o", 0}, CountCase{"s", 0}, CountCase{"n", 0},
                                         CountCase{"missing", 0}, CountCase{"missing.child", 0}),
                         [](const auto& info) { return test_files::CaseName(std::string("path ") + info.param.path, info.index); });

// Names come in document order, and the array passed in is overwritten rather than appended to. A
// path that is not an object gives 0 and leaves the array empty.
TEST_F(JsonObjectRead, GetMemberNamesListsDataMembersInOrder) {
  TextArray names{"stale"};
  EXPECT_EQ(json.GetMemberNames(names), 10);
  const TextArray expected{"s", "a", "o", "n", "b", "f", "z", "numeric", "items", "\xD6\xD0"};
  EXPECT_EQ(names, expected);  // never the two inherited methods
  EXPECT_EQ(json.GetMemberNames(names, "o"), 1);
  EXPECT_EQ(names, TextArray{"k"});
  for (const char* path : {"a", "s", "z", "missing", "missing.child"}) {
    names = {"stale"};
    EXPECT_EQ(json.GetMemberNames(names, path), 0) << path;
    EXPECT_TRUE(names.empty()) << path;
  }
}

// An empty member name is kept as an empty entry, so the count is 2, not 1.
TEST(JsonObjectGetMemberNames, EmptyNamesArePiecesOfTheSplit) {
  JsonObject json;
  ASSERT_TRUE(json.Parse("{\"\":1,\"b\":2}"));
  TextArray names;
  EXPECT_EQ(json.GetMemberNames(names), 2);
  EXPECT_EQ(names, (TextArray{"", "b"}));
}

struct NumberCase {
  const char* path;
  double number;
};

class JsonObjectGetNumber : public JsonObjectRead, public testing::WithParamInterface<NumberCase> {};

// GetNumber coerces the value: true gives -1, false 0, and the string 12.5 gives 12.5. A
// non-numeric string, null, a missing path or an object each give 0.
TEST_P(JsonObjectGetNumber, CoercesTheValue) { EXPECT_EQ(json.GetNumber(GetParam().path), GetParam().number); }

INSTANTIATE_TEST_SUITE_P(Paths, JsonObjectGetNumber,
                         testing::Values(NumberCase{"n", 5}, NumberCase{"b", -1}, NumberCase{"f", 0},
                                         NumberCase{"numeric", 12.5}, NumberCase{"s", 0}, NumberCase{"z", 0},
                                         NumberCase{"missing", 0}, NumberCase{"items[1]", 5},
                                         NumberCase{"o", 0}),
                         [](const auto& info) { return test_files::CaseName(std::string("path ") + info.param.path, info.index); });

// A text reads as a number up to its first NUL, as the engine hands it over:
// on the native path and through one engine per object alike.
TEST(JsonObjectGetNumberOfText, ReadsUpToTheFirstNul) {
  // Both paths must agree. "  8" before the NUL reads as 8 despite the leading spaces. "x" before
  // the NUL reads as 0, even though an 8 follows the NUL.
  for (bool oneEngine : {false, true}) {
    SCOPED_TRACE(oneEngine ? "one engine per object" : "native path");
    ScopedOverride<bool> path(json::OneEnginePerObject(), oneEngine);
    JsonObject json;
    ASSERT_TRUE(json.Parse(R"({"t":"  8\u0000x","u":"x\u00008","a":["8\u0000\u00ff"]})"));
    EXPECT_EQ(json.GetNumber("t"), 8);
    EXPECT_EQ(json.GetNumber("u"), 0);
    EXPECT_EQ(json.GetNumber("a[0]"), 8);
  }
}

// Extract parses the part's JSON text into a new object. Changing the part therefore leaves the
// source's o.k at 1.
TEST_F(JsonObjectRead, ExtractCopiesThroughJsonText) {
  auto part = json.Extract("o");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->ToJson(), "{\"k\":1}");
  EXPECT_TRUE(part->SetNumber("k", 2));
  EXPECT_EQ(json.GetNumber("o.k"), 1);  // independent documents
  auto whole = json.Extract();
  EXPECT_EQ(whole->ToJson(), json.ToJson());
}

// A missing member, an out-of-range item and a missing parent each still give an object, whose da
// is undefined.
TEST_F(JsonObjectRead, ExtractOfAMissingValueGivesAnUndefinedRoot) {
  std::vector<std::unique_ptr<JsonObject>> parts;
  parts.push_back(json.Extract("missing"));
  parts.push_back(json.ExtractItem(9, "items"));
  parts.push_back(json.ExtractItem(0, "missing.x"));
  for (const auto& part : parts) {
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->m_engine.EvalBool("da === undefined"));
    EXPECT_EQ(part->ToJson(), "");
  }
}

// Index -1 gives an undefined root. An item taken from a number array is a number root, which
// GetNumber reads without a path.
TEST_F(JsonObjectRead, ExtractItemCopiesOneElement) {
  auto item = json.ExtractItem(2, "items");
  EXPECT_EQ(item->ToJson(), "{\"k\":1}");
  EXPECT_EQ(json.ExtractItem(-1, "items")->ToJson(), "");
  EXPECT_EQ(json.ExtractItem(1, "a")->GetNumber(), 2);
}

// The copy is made by parsing the source's ToJson text, in which the stored backslash is written
// single, so the copy's Parse reads it as an escape.
TEST(JsonObjectExtract, PlainBackslashesAreReadAsEscapesByTheCopy) {
  JsonObject json;
  json.SetText("t", "c:\\new");
  auto copy = json.Extract();
  EXPECT_EQ(copy->GetText("t"), "c:\new");  // \n became LF on the way
  EXPECT_EQ(json.GetText("t"), "c:\\new");
}

// The returned Engine is the object's own instance. An assignment made through it changes what
// GetNumber reads.
TEST_F(JsonObjectRead, GetEngineSharesTheInstance) {
  script_engine::Engine engine = json.GetEngine();
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine.EvalNumber("da.n"), 5);
  EXPECT_TRUE(engine.EvalBool("da.n = 6"));
  EXPECT_EQ(json.GetNumber("n"), 6);
}

}  // namespace
