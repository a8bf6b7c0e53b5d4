// Texts that objects hand out: a Parse of an item's text, or of a list or
// object cut out of it, takes the value already read (the very value, not a
// copy); any other text is read anew, and reads as the engine reads it.
#include "json/json_text.h"

#include <gtest/gtest.h>

#include "extract/text_helpers.h"
#include "json/engine_ref.h"
#include "json/json_object.h"
#include "platform/script/script_engine_testing.h"

namespace {

using json::native::Value;

// The list's element i, where the object holds it.
const Value& Item(const JsonObject& list, int i) { return list.m_engine.Document()->items[i]; }

TEST(JsonTextSharing, AnItemsTextAndTheListsCutOutOfItAreTheValuesAlreadyRead) {
  struct Case {
    const char* list;
    const char* what;
  };
  // The page's own text of an item, and an item written anew (its number
  // is written otherwise, a name stood twice, members were reordered).
  for (const Case& c : {Case{R"([{"q":"x","lpQuestionAnswerList":[{"o":"A"},{"o":"B"}],"num":1}])", "its own text"},
                        Case{R"([{"q":"x","id":1234567890123456789,"lpQuestionAnswerList":[{"o":"A"},{"o":"B"}],)"
                             R"("num":1}])",
                             "written: a long number"},
                        Case{R"([{"q":"x","q":"y","lpQuestionAnswerList":[{"o":"A"},{"o":"B"}],"num":1}])",
                             "written: a repeated name"},
                        Case{R"([ {"1":"x", "lpQuestionAnswerList":[{"o":"A"},{"o":"B"}],"num":1}])",
                             "written: spaces and an index name"}}) {
    SCOPED_TRACE(c.what);
    JsonObject list;
    ASSERT_TRUE(list.Parse(c.list));
    const json::JsonText item = list.GetItemText(0, {}, true);
    JsonObject object;
    ASSERT_TRUE(object.Parse(item));
    EXPECT_EQ(object.m_engine.Document(), &Item(list, 0));

    const json::JsonText options = TextBetween(item, "lpQuestionAnswerList\":", ",\"num\":");
    EXPECT_EQ(options, R"([{"o":"A"},{"o":"B"}])");
    JsonObject optionList;
    ASSERT_TRUE(optionList.Parse(options));
    const Value* shared = Item(list, 0).Find("lpQuestionAnswerList");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(optionList.m_engine.Document(), shared);
    // And one level further down: an option's text, from the options' object.
    JsonObject option;
    ASSERT_TRUE(option.Parse(optionList.GetItemText(1, {}, true)));
    EXPECT_EQ(option.m_engine.Document(), &shared->items[1]);
    EXPECT_EQ(option.GetText("o"), "B");
  }
}

// Cut where no value's text stands, or the text of a value that reads back
// otherwise: read anew, as the engine would read that text.
TEST(JsonTextSharing, OtherPiecesAreReadAnew) {
  JsonObject list;
  ASSERT_TRUE(list.Parse(R"([{"a":[1,{"num":2}],"b":"-0 \u0000","c":-0,"num":3}])"));
  const json::JsonText item = list.GetItemText(0, {}, true);
  // The options' cut ends inside the list, at the object's "num".
  JsonObject cut;
  EXPECT_FALSE(cut.Parse(TextBetween(item, "\"a\":", ",\"num\":")));
  // -0 is written 0: the item's text reads back as another value.
  JsonObject copy;
  ASSERT_TRUE(copy.Parse(item));
  EXPECT_NE(copy.m_engine.Document(), &Item(list, 0));
  EXPECT_EQ(copy.GetNumber("c"), 0);
  EXPECT_EQ(copy.GetText("num"), "3");
  // A piece that is no list or object (a string would be evaluated again).
  JsonObject string;
  EXPECT_FALSE(string.Parse(TextBetween(item, "\"b\":", ",")));
}

// What an object makes of a shared value it holds alone: a Clear or a Parse
// of its own leaves the value (and the object that handed it out) as it was.
TEST(JsonTextSharing, ASharedValueOutlivesItsListAndIsNotChangedThroughIt) {
  auto list = std::make_unique<JsonObject>();
  ASSERT_TRUE(list->Parse(R"([{"q":"kept","num":1}])"));
  JsonObject item;
  ASSERT_TRUE(item.Parse(list->GetItemText(0, {}, true)));
  list.reset();  // the document lives on in the value shared
  EXPECT_EQ(item.GetText("q"), "kept");
  EXPECT_EQ(item.ToJson(), R"({"q":"kept","num":1})");
  // Script moves the value into an engine of its own (SetText's result is
  // the text stored, as a boolean: not asked here).
  item.SetText("q", "changed");
  EXPECT_EQ(item.GetText("q"), "changed");
  EXPECT_TRUE(item.Clear());
  EXPECT_EQ(item.ToJson(), "{}");
}

// One engine per object shares nothing: every item's text is parsed in an
// engine of its own, as the tool first did.
TEST(JsonTextSharing, OneEnginePerObjectParsesEveryTextAnew) {
  const ScopedOverride<bool> oneEngine(json::OneEnginePerObject(), true);
  JsonObject list;
  ASSERT_TRUE(list.Parse(R"([{"q":"x","num":1}])"));
  const std::uint64_t engines = script_engine::testing::InstancesMade();
  JsonObject item;
  ASSERT_TRUE(item.Parse(list.GetItemText(0, {}, true)));
  EXPECT_EQ(item.GetText("q"), "x");
  EXPECT_GE(script_engine::testing::InstancesMade() - engines, 2u);  // Init's and Parse's
}

}  // namespace
