// Numbers read and written without the engine, against the engine itself:
// the literals where readings part (halfway values past 2^53, digits past
// the engine's twentieth, the ends of the double range, huge exponents).
#include "json/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "json/json_object.h"
#include "support/engine_switches.h"

namespace {

using json::native::IsNumberText;
using json::native::NumberText;
using json::native::ReadNumber;

// The engine's own reading of a literal: nothing when it refuses it.
std::optional<double> EngineReading(script_engine::Engine& engine, const std::string& literal) {
  if (!engine.EvalBool("var n = " + literal + "; true")) return std::nullopt;
  return engine.EvalNumber("n");
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

const char* const kHardLiterals[] = {
    // Halfway between two doubles past 2^53: the engine goes away from zero.
    "9007199254740993", "9007199254740995", "-9007199254740993", "18014398509481986", "18014398509481990",
    "36028797018963972", "5e22", "15e21", "25e21", "7e22", "9007199254740993e5", "4503599627370496.5",
    "4503599627370497.5", "2251799813685248.25", "1.00000000000000011102230246251565404236316680908203125",
    "72057594037927945", "1.0000000000000002220446049250313080847263336181640625", "8.5e-1",
    "0.500000000000000166533453693773481063544750213623046875",
    // 17 to 25 significant digits: the engine keeps 20.
    "12345678901234567", "123456789012345678", "1234567890123456789", "12345678901234567890",
    "123456789012345678901", "1234567890123456789012345", "9007199254740992.9999999", "9007199254740993.00000000001",
    "90071992547409930000001", "0.1000000000000000055511151231257827", "0.30000000000000001665334536938",
    "123456789012345678901234567890e-10", "1.7976931348623157e308", "1.7976931348623158e308",
    "1.7976931348623159e308", "179769313486231580793728971405301e276",
    // Subnormals and the smallest values.
    "5e-324", "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "3e-324",
    "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308", "1e-310", "1e-400",
    "123456789012345678901e-330",
    // Zeros, huge exponents, and the fast path's integers.
    "0", "-0", "0.0", "-0.0e5", "0e10000000", "0e-10000000", "1e10000000", "1e-10000000",
    "0.0000000000000000000000000000000000001", "1e400", "-1e400", "4294967295", "4294967296", "1.5e0", "12e-1",
    "1e22", "1e23", "1e-22", "1e-23", "0.1", "100", "1.5", "1e21", "1e-7", "123e-20",
};

TEST(NumberReading, HardLiteralsReadAsTheEngineReadsThem) {
  script_engine::Engine engine = JavaScriptEngine();
  ASSERT_TRUE(engine);
  for (const char* literal : kHardLiterals) {
    const std::optional<double> expected = EngineReading(engine, literal);
    ASSERT_TRUE(expected) << literal;
    const std::optional<double> read = ReadNumber(literal);
    ASSERT_TRUE(read) << literal;
    EXPECT_EQ(Bits(*read), Bits(*expected)) << literal << ": " << *read << " against the engine's " << *expected;
  }
}

TEST(NumberReading, ExponentsPastTheEnginesLimitAreRefusedAsItRefusesThem) {
  script_engine::Engine engine = JavaScriptEngine();
  ASSERT_TRUE(engine);
  for (const char* literal : {"0e10000001", "1e-10000001", "1e99999999999999999999", "0.5e+10000001"}) {
    EXPECT_FALSE(EngineReading(engine, literal)) << literal;
    EXPECT_FALSE(ReadNumber(literal)) << literal;
  }
  // Leading zeros of the exponent do not count towards it.
  EXPECT_EQ(ReadNumber("1e000000000000000001"), 10.0);
}

TEST(NumberReading, TiesGoAwayFromZeroWhereCorrectRoundingGoesToEven) {
  // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2.
  EXPECT_EQ(ReadNumber("9007199254740993"), 9007199254740994.0);
  EXPECT_EQ(ReadNumber("-9007199254740993"), -9007199254740994.0);
  // Digits past the twentieth count as zeros, not as a rounding.
  EXPECT_EQ(ReadNumber("9007199254740992999999"), ReadNumber("9007199254740992990000"));
  EXPECT_TRUE(std::signbit(*ReadNumber("-0")));
}

TEST(NumberWriting, TextsAreTheEnginesToString) {
  script_engine::Engine engine = JavaScriptEngine();
  ASSERT_TRUE(engine);
  for (const char* literal : kHardLiterals) {
    const double value = *ReadNumber(literal);
    EXPECT_EQ(NumberText(value), engine.EvalText("String(" + std::string(literal) + ")")) << literal;
  }
  EXPECT_EQ(NumberText(std::nan("")), "NaN");
  EXPECT_EQ(NumberText(-INFINITY), "-Infinity");
}

TEST(NumberWriting, OnlyATextThatStringifyWritesBackIsItsOwn) {
  struct Case {
    const char* literal;
    bool own;
  };
  for (const Case& c : {Case{"0", true}, Case{"-5", true}, Case{"123456789012345", true}, Case{"-0", false},
                        Case{"1234567890123456789", false}, Case{"1.5", true}, Case{"1.50", false},
                        Case{"1e21", false}, Case{"1e+21", true}, Case{"0.1", true}, Case{"1E3", false},
                        Case{"9007199254740993", false}, Case{"100", true}}) {
    EXPECT_EQ(IsNumberText(c.literal, *ReadNumber(c.literal)), c.own) << c.literal;
  }
}

// What the speed rests on: a page's long identifiers keep it off the engine.
TEST(NumberReading, PagesWithLongNumbersStartNoEngine) {
  const Text list =
      R"([{"question":"q","id":1234567890123456789,"w":1.7976931348623157e308,"x":5e-324,"y":-0,"z":1e400,)"
      R"("lpQuestionAnswerList":[{"optionNum":"A","contentType":12345678901234567890123}],"num":9007199254740993}])";
  const std::uint64_t before = script_engine::testing::InstancesMade();
  JsonObject json;
  ASSERT_TRUE(json.Parse(list));
  EXPECT_EQ(json.GetText("[0].num"), "9007199254740994");
  EXPECT_EQ(json.GetText("[0].z"), "Infinity");
  EXPECT_EQ(json.GetText("[0].lpQuestionAnswerList[0].contentType"), "1.2345678901234568e+22");
  EXPECT_EQ(script_engine::testing::InstancesMade() - before, 0u) << "a long number sent the list to the engine";
}

}  // namespace
