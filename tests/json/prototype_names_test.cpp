// The names the native reading leaves to the engine, against the engine's
// own prototypes (with the support script's two on Object.prototype): a
// name the engine has and the lists lack would be answered "undefined"
// where the engine finds a function.
#include <gtest/gtest.h>

#include <functional>

#include "json/json_object.h"
#include "json/native_value.h"
#include "platform/core/text.h"
#include "support/engine_switches.h"

namespace {

TEST(PrototypeNames, CoverEveryOwnNameOfTheEnginesPrototypes) {
  JsonObject json;  // an engine with the support script
  script_engine::Engine engine = json.GetEngine();
  ASSERT_TRUE(engine);
  const struct {
    const char* prototype;
    std::function<bool(std::string_view)> covered;
  } prototypes[] = {
      {"Object.prototype", json::native::IsObjectPrototypeName},
      {"Array.prototype", json::native::IsArrayPrototypeName},
      {"Number.prototype", json::native::IsNumberPrototypeName},
      {"Boolean.prototype", json::native::IsBooleanPrototypeName},
  };
  for (const auto& p : prototypes) {
    const Text names =
        engine.EvalText("Object.getOwnPropertyNames(" + std::string(p.prototype) + ").join('\\r\\n')");
    const TextArray list = text::Split(names, "\r\n");
    EXPECT_GT(list.size(), 2u) << p.prototype;
    for (const Text& name : list) EXPECT_TRUE(p.covered(name)) << p.prototype << "." << name;
    // And Object.prototype's, which every one of them inherits.
    EXPECT_TRUE(p.covered("hasOwnProperty")) << p.prototype;
    EXPECT_FALSE(p.covered("num")) << p.prototype;
  }
}

// With those lists, a list of numbers or booleans is read without the
// engine: their members are undefined, as the page's fields of them read.
TEST(PrototypeNames, ListsOfNumbersAndBooleansStartNoEngine) {
  const std::uint64_t engines = script_engine::testing::InstancesMade();
  JsonObject list;
  ASSERT_TRUE(list.Parse("[0,1.5,true,false]"));
  for (int i = 0; i < 4; ++i) {
    JsonObject item;
    item.Parse(list.GetItemText(i, {}, true));
    EXPECT_EQ(item.GetText("num"), "") << i;
    EXPECT_EQ(item.GetType("question"), JsonObject::kMissing) << i;
  }
  EXPECT_EQ(script_engine::testing::InstancesMade() - engines, 0u);
}

}  // namespace
