// The changing operations: SetText, SetJson, AppendItem, SetItem, RemoveItem,
// Delete, SetNumber.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "json/json_object.h"
#include "support/test_files.h"

namespace {

class JsonObjectWrite : public testing::Test {
 protected:
  void Load(const char* text) { ASSERT_TRUE(json.Parse(text)) << text; }
  JsonObject json;
};

TEST_F(JsonObjectWrite, SetTextPlainRoundTripsSpecialCharacters) {
  const Text values[] = {
      "it's \"quoted\"",
      "line1\r\nline2\nend\r",
      "back\\slash \\n \\' \\\\",
      "tab\tbell\x07",
      "\xD6\xD0\xCE\xC4",                 // 中文
      "\x95\x5C" "end",                   // second byte is the byte of a backslash
      "a\x95\x5C'\x95\x5C\\\x95\x5C",     // mixed with real backslashes and apostrophes
      "",
  };
  for (const Text& value : values) {
    json.SetText("v", value);
    EXPECT_EQ(json.GetText("v"), value);
    EXPECT_EQ(json.GetType("v"), JsonObject::kString);
  }
}

// The escaping reads the value as the code page does: 0x80 (€) and 0xFF
// are characters of their own, so an apostrophe, a quotation mark, a
// backslash or a line break after them is escaped like any other; a lead
// byte takes the next byte with it, so whatever follows it is one character
// with it. No value gets script through.
TEST_F(JsonObjectWrite, SetTextEscapingStepsAsTheCodePageDecodes) {
  const std::string escaped[] = {"\\", "'", "\"", "\r", "\n"};
  std::vector<std::string> prefixes = {"\x80", "\xFF"};
  for (int lead = 0x81; lead <= 0xFE; ++lead) prefixes.push_back(std::string(1, static_cast<char>(lead)));
  for (const std::string& prefix : prefixes) {
    for (const std::string& c : escaped) {
      const Text value = "x" + prefix + c + "'; da.injected = 1; //";
      SCOPED_TRACE(testing::PrintToString(value));
      json.SetText("v", value);  // its result is the text's coercion, false here
      // What the engine holds is the value as the code page decodes it: a
      // lead byte and a backslash are one GBK character (0x5C is a trail
      // byte); a lead byte before any other of these bytes, which are no
      // trail bytes, is one character with it that GBK lacks: "?".
      const bool lead = prefix != "\x80" && prefix != "\xFF";
      Text held = "x";  // appended: GCC 12 warns falsely about "literal" + std::string
      held += lead && c != "\\" ? Text("?") : prefix + c;
      held += "'; da.injected = 1; //";
      EXPECT_EQ(json.GetText("v"), held);
      EXPECT_FALSE(json.Exists("injected"));
    }
  }
}

TEST_F(JsonObjectWrite, SetTextHandsOverALeadByteThatEndsTheValueAsItReads) {
  json.SetText("v", Text("abc\x81"));
  EXPECT_EQ(json.GetText("v"), "abc?");
  json.SetText("w", Text("\xD6\xD0\xFE"));
  EXPECT_EQ(json.GetText("w"), "\xD6\xD0?");
}

// Every text taken ends at its first NUL.
TEST_F(JsonObjectWrite, TextsEndAtTheirFirstNul) {
  EXPECT_TRUE(json.Parse(Text("[1]\0x", 6)));
  EXPECT_EQ(json.ToJson(), "[1]");
  Load("{}");
  EXPECT_TRUE(json.SetJson("a", Text("5\0junk", 7)));
  EXPECT_EQ(json.GetNumber("a"), 5);
  json.SetText("s", Text("ab\0cd", 5));
  EXPECT_EQ(json.GetText("s"), "ab");
  json.SetText(Text("t\0ignored", 9), Text("v"));
  EXPECT_EQ(json.GetText("t"), "v");
  EXPECT_EQ(json.GetText(Text("s\0.length", 9)), "ab");
  EXPECT_TRUE(json.SetText("m", Text("{\"k\":1}\0}", 9), true));
  EXPECT_EQ(json.GetJson("m"), "{\"k\":1}");
  EXPECT_TRUE(json.AppendItem(Text("2\0,3", 4), "l", true));
  EXPECT_EQ(json.GetJson("l"), "[2]");
  json.SetItem(0, "l", Text("x\0'y", 4));  // its result is the coercion of "x"
  EXPECT_EQ(json.GetJson("l"), "[\"x\"]");
}

// What a changing operation gives is the coercion of the value it stored,
// not a report of success: the value is stored either way.
struct StoredCase {
  const char* name;
  const char* document;
  std::function<bool(JsonObject&)> change;
  bool result;
  const char* after;  // ToJson
};

class JsonObjectStores : public testing::TestWithParam<StoredCase> {};

TEST_P(JsonObjectStores, GivesTheCoercionOfTheStoredValue) {
  const StoredCase& c = GetParam();
  JsonObject json;
  ASSERT_TRUE(json.Parse(c.document));
  EXPECT_EQ(c.change(json), c.result);
  EXPECT_EQ(json.ToJson(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonObjectStores,
    testing::Values(
        StoredCase{"SetTextOne", "{}", [](JsonObject& j) { return j.SetText("v", "1"); }, true, "{\"v\":\"1\"}"},
        StoredCase{"SetTextZero", "{}", [](JsonObject& j) { return j.SetText("v", "0"); }, false, "{\"v\":\"0\"}"},
        StoredCase{"SetTextWord", "{}", [](JsonObject& j) { return j.SetText("v", "abc"); }, false,
                   "{\"v\":\"abc\"}"},
        StoredCase{"SetTextSpacedNumber", "{}", [](JsonObject& j) { return j.SetText("v", " 2.5 "); }, true,
                   "{\"v\":\" 2.5 \"}"},
        StoredCase{"SetTextUnderAMissingParent", "{}", [](JsonObject& j) { return j.SetText("missing.child", "1"); },
                   false, "{}"},
        StoredCase{"SetTextOnAnElement", "[\"a\"]", [](JsonObject& j) { return j.SetText("[0]", "b"); }, false,
                   "[\"b\"]"},
        StoredCase{"SetTextOnTheRoot", "[\"a\"]", [](JsonObject& j) { return j.SetText("", "root"); }, false,
                   "\"root\""},
        StoredCase{"SetItemWord", "[\"a\",\"b\"]", [](JsonObject& j) { return j.SetItem(0, "", "x"); }, false,
                   "[\"x\",\"b\"]"},
        StoredCase{"SetItemNumberText", "[\"a\",\"b\"]", [](JsonObject& j) { return j.SetItem(1, "", "7"); }, true,
                   "[\"a\",\"7\"]"},
        StoredCase{"SetItemPastTheEnd", "[\"a\"]", [](JsonObject& j) { return j.SetItem(2, "", "{\"k\":1}", true); },
                   true, "[\"a\",null,{\"k\":1}]"},
        StoredCase{"SetItemInvalidJson", "[\"a\"]", [](JsonObject& j) { return j.SetItem(0, "", "[1,", true); }, false,
                   "[\"a\"]"}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

struct MergeCase {
  const char* document;
  const char* path;
  const char* value;
  const char* expected;
};

class JsonObjectSetTextJson : public testing::TestWithParam<MergeCase> {};

TEST_P(JsonObjectSetTextJson, MergesOrAssigns) {
  JsonObject json;
  ASSERT_TRUE(json.Parse(GetParam().document));
  EXPECT_TRUE(json.SetText(GetParam().path, Text(GetParam().value), true));
  EXPECT_EQ(json.ToJson(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonObjectSetTextJson,
    testing::Values(
        // An array target gets the source's elements appended.
        MergeCase{"[1]", "", "[2,[3]]", "[1,2,[3]]"},
        MergeCase{"{\"l\":[\"a\"]}", "l", "[\"b\"]", "{\"l\":[\"a\",\"b\"]}"},
        // Objects merge member by member, recursively.
        MergeCase{"{\"s\":\"x\",\"b\":true,\"o\":{\"p\":1}}", "",
                  "{\"s\":\"y\",\"b\":false,\"o\":{\"q\":2},\"new\":[1]}",
                  "{\"s\":\"y\",\"b\":false,\"o\":{\"p\":1,\"q\":2},\"new\":[1]}"},
        // A number member is overwritten like a string one.
        MergeCase{"{\"n\":1,\"o\":{\"m\":2}}", "", "{\"n\":3,\"o\":{\"m\":4}}", "{\"n\":3,\"o\":{\"m\":4}}"},
        // A null member takes the source member.
        MergeCase{"{\"z\":null,\"y\":null}", "", "{\"z\":{\"k\":1},\"y\":5}", "{\"z\":{\"k\":1},\"y\":5}"},
        // An object or array member is kept when the source member is null, a
        // boolean, a number or a text: a partial update does not wipe it out,
        // and a text is not spread into its characters.
        MergeCase{"{\"o\":{\"p\":1}}", "", "{\"o\":null}", "{\"o\":{\"p\":1}}"},
        MergeCase{"{\"o\":{\"p\":1}}", "", "{\"o\":true}", "{\"o\":{\"p\":1}}"},
        MergeCase{"{\"o\":{\"p\":1}}", "", "{\"o\":7}", "{\"o\":{\"p\":1}}"},
        MergeCase{"{\"o\":{\"p\":1}}", "", "{\"o\":\"str\"}", "{\"o\":{\"p\":1}}"},
        MergeCase{"{\"l\":[1]}", "", "{\"l\":null}", "{\"l\":[1]}"},
        MergeCase{"{\"l\":[1]}", "", "{\"l\":\"ab\"}", "{\"l\":[1]}"},
        MergeCase{"{\"o\":{\"p\":1}}", "o", "'str'", "{\"o\":{\"p\":1}}"},
        // ... and merged into when it is an object or an array.
        MergeCase{"{\"l\":[1],\"o\":{\"p\":1}}", "", "{\"l\":[2],\"o\":{\"p\":{\"q\":3}}}",
                  "{\"l\":[1,2],\"o\":{\"p\":{\"q\":3}}}"},
        // An empty value merges an empty object: nothing changes.
        MergeCase{"{\"o\":{\"p\":1}}", "o", "", "{\"o\":{\"p\":1}}"},
        // A member without value is assigned; an empty value gives an empty object.
        MergeCase{"{}", "m", "{\"k\":[1]}", "{\"m\":{\"k\":[1]}}"},
        MergeCase{"{}", "m", "", "{\"m\":{}}"},
        MergeCase{"{\"z\":null}", "z", "[1]", "{\"z\":[1]}"}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.document) + " " + info.param.value, info.index); });

TEST_F(JsonObjectWrite, SetTextJsonOmittedValueCountsAsEmpty) {
  EXPECT_TRUE(json.SetText("m", std::nullopt, true));
  EXPECT_EQ(json.ToJson(), "{\"m\":{}}");
  EXPECT_FALSE(json.SetText("m", Text("{"), true));
  EXPECT_EQ(json.ToJson(), "{\"m\":{}}");
}

TEST_F(JsonObjectWrite, SetTextJsonMergeSkipsTheInheritedMethods) {
  Load("{\"a\":1}");
  EXPECT_TRUE(json.SetText("", Text("{\"toJSONString\":5,\"b\":2}"), true));
  EXPECT_EQ(json.ToJson(), "{\"a\":1,\"b\":2}");
}

TEST_F(JsonObjectWrite, SetJsonAssignsAScriptValue) {
  EXPECT_TRUE(json.SetJson("a", "[1,{\"b\":2}]"));
  EXPECT_EQ(json.GetJson("a"), "[1,{\"b\":2}]");
  EXPECT_FALSE(json.SetJson("a", "0"));  // stored, but 0 coerces to false
  EXPECT_EQ(json.GetJson("a"), "0");
  EXPECT_FALSE(json.SetJson("a", "[1,"));
  EXPECT_EQ(json.GetJson("a"), "0");
  EXPECT_FALSE(json.SetJson("missing.child", "1"));
  EXPECT_TRUE(json.SetJson("", "[true]"));
  EXPECT_EQ(json.ToJson(), "[true]");
}

TEST_F(JsonObjectWrite, AppendItemTurnsNonArraysIntoArrays) {
  Load("{\"t\":\"text\",\"o\":{\"k\":1},\"n\":3,\"l\":[1]}");
  for (const char* path : {"missing", "t", "o", "n"}) {
    EXPECT_TRUE(json.AppendItem("v", path)) << path;
    EXPECT_EQ(json.GetJson(path), "[\"v\"]") << path;
  }
  EXPECT_TRUE(json.AppendItem("{\"k\":2}", "l", true));
  EXPECT_TRUE(json.AppendItem("x", "l"));
  EXPECT_EQ(json.GetJson("l"), "[1,{\"k\":2},\"x\"]");
}

TEST_F(JsonObjectWrite, PlainItemValuesAreNotEscaped) {
  Load("{\"l\":[\"keep\"]}");
  EXPECT_FALSE(json.AppendItem("it's", "l"));
  EXPECT_FALSE(json.SetItem(0, "l", "it's"));
  EXPECT_EQ(json.GetJson("l"), "[\"keep\"]");
  EXPECT_TRUE(json.AppendItem("a\\nb", "l"));  // the engine reads \n as LF
  EXPECT_EQ(json.GetItemText(1, "l"), "a\nb");
  EXPECT_FALSE(json.AppendItem("1", "missing.child"));
}

struct RemoveCase {
  int index;
  const char* expected;
};

class JsonObjectRemoveItem : public testing::TestWithParam<RemoveCase> {};

TEST_P(JsonObjectRemoveItem, SplicesOneElement) {
  JsonObject json;
  ASSERT_TRUE(json.Parse("{\"l\":[1,2,3]}"));
  json.RemoveItem(GetParam().index, "l");
  EXPECT_EQ(json.GetJson("l"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Indexes, JsonObjectRemoveItem,
                         testing::Values(RemoveCase{0, "[2,3]"}, RemoveCase{1, "[1,3]"}, RemoveCase{3, "[1,2,3]"},
                                         RemoveCase{9, "[1,2,3]"}, RemoveCase{-1, "[1,2]"},
                                         RemoveCase{-3, "[2,3]"}),
                         [](const auto& info) { return test_files::CaseName("index " + std::to_string(info.param.index), info.index); });

TEST_F(JsonObjectWrite, RemoveItemFailsOnNonArrays) {
  Load("{\"o\":{},\"s\":\"x\"}");
  EXPECT_FALSE(json.RemoveItem(0, "o"));
  EXPECT_FALSE(json.RemoveItem(0, "s"));
  EXPECT_FALSE(json.RemoveItem(0, "missing"));
}

TEST_F(JsonObjectWrite, DeleteRemovesMembers) {
  Load("{\"a\":1,\"b\":{\"c\":2},\"l\":[1,2]}");
  EXPECT_TRUE(json.Delete("a"));
  EXPECT_TRUE(json.Delete("b.c"));
  EXPECT_TRUE(json.Delete("missing"));  // deleting an absent member succeeds
  EXPECT_FALSE(json.Delete("missing.child"));
  EXPECT_TRUE(json.Delete("l[0]"));
  EXPECT_EQ(json.ToJson(), "{\"b\":{},\"l\":[null,2]}");
}

struct NumberCase {
  double number;
  const char* json;
  bool result;
};

class JsonObjectSetNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonObjectSetNumber, FormatsWithThirteenDigits) {
  JsonObject json;
  EXPECT_EQ(json.SetNumber("n", GetParam().number), GetParam().result);
  EXPECT_EQ(json.GetJson("n"), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Numbers, JsonObjectSetNumber,
                         testing::Values(NumberCase{0.1 + 0.2, "0.3", true}, NumberCase{5, "5", true},
                                         NumberCase{-2.5, "-2.5", true}, NumberCase{0, "0", false},
                                         NumberCase{1.0 / 3, "0.3333333333333", true},
                                         NumberCase{123456789012345.0, "123456789012300", true},
                                         NumberCase{1e21, "1e+21", true}, NumberCase{0.00001, "0.00001", true},
                                         NumberCase{std::numeric_limits<double>::infinity(), "", false},
                                         NumberCase{-std::numeric_limits<double>::infinity(), "", false},
                                         NumberCase{std::nan(""), "", false}),
                         [](const auto& info) { return test_files::CaseName(std::string(info.param.json), info.index); });

TEST_F(JsonObjectWrite, SetNumberKeepsTheOldValueOnFailure) {
  ASSERT_TRUE(json.SetNumber("n", 4));
  EXPECT_FALSE(json.SetNumber("n", std::numeric_limits<double>::infinity()));
  EXPECT_EQ(json.GetNumber("n"), 4);
  EXPECT_FALSE(json.SetNumber("missing.child", 1));
}

}  // namespace
