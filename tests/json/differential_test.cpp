// The fast path against one engine instance per object: the same reads and
// writes on the same texts give the same results, line for line, on the
// fixture pages, the sample pages, the JSONTestSuite corpus and random JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "extract/load_question_file.h"
#include "support/json_observe.h"
#include "support/generated_page.h"
#include "support/random_json.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using json_observe::Difference;
using json_observe::RenderingDifference;

std::vector<fs::path> Pages() {
  std::vector<fs::path> pages;
  for (const fs::path& folder : {test_files::kPages, test_files::kSamples}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
  }
  return pages;
}

TEST(FastPathAgainstOneEngine, PagesRenderAndReadAlike) {
  const std::vector<fs::path> pages = Pages();
  ASSERT_GT(pages.size(), 20u);
  for (const fs::path& page : pages) {
    const Text list = ReadQuestionPage(test_files::GbkPath(page), [] {}).questionList;
    EXPECT_EQ(RenderingDifference(list), std::nullopt) << page.filename();
    EXPECT_EQ(Difference(list, {1, 3}), std::nullopt) << page.filename();
  }
}

// What the speed rests on: a page's plain list is read and rendered without
// starting an engine at all.
TEST(FastPathAgainstOneEngine, PlainListsStartNoEngine) {
  for (const char* name : {"示例试卷-utf8.html", "示例试卷-gbk.html"}) {
    const Text list =
        ReadQuestionPage(test_files::GbkPath(test_files::kSamples / test_files::Utf8Name(name)), [] {}).questionList;
    ASSERT_FALSE(list.empty()) << name;
    EXPECT_EQ(json_observe::EnginesMadeRendering(list), 0u) << name;
    EXPECT_EQ(json_observe::EnginesMadeOnTheFastPath(list, {1, 3, 1000, false}), 0u) << name;
  }
  const Text basic = ReadQuestionPage(test_files::GbkPath(test_files::kPages / "basic-utf8.html"), [] {}).questionList;
  EXPECT_EQ(json_observe::EnginesMadeRendering(basic), 0u);
}

TEST(FastPathAgainstOneEngine, JsonTestSuiteReadsAlike) {
  const fs::path folder = test_files::kJsonSuite / "test_parsing";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const Text text = test_files::ReadFile(entry.path());
    if (text.size() > 10000) continue;  // the deep-nesting files: the corpus test has them
    ++files;
    EXPECT_EQ(Difference(text, {1, 3}), std::nullopt) << entry.path().filename();
  }
  EXPECT_GT(files, 300);
}

// Texts at the edges of what the fast path reads itself: numbers at and
// past its digit and exponent limits (zero too), and texts holding a NUL.
TEST(FastPathAgainstOneEngine, EdgeTextsReadAlike) {
  const char* const texts[] = {
      "0e61440020440", "[0e22]", "[0e23]", "[0.0000000000000000000000]", "[-0e-22, -0e-23]",
      "[1e22, 1e23, 1e-22, 1e-23]", "[123456789012345, 1234567890123456]", "[9007199254740993]",
      "[0.1, 1.5e300, 5e-324, 2e-324]", R"({"t":"  8\u0000x","u":"-1.5e3\u0000"})",
      R"(["                            8\u0000\u00ff:"])", "[5e+22]", "[5e22, 15e21, 25e21, 3e22, 7e22, 9e21]",
      "[123456789012345e1, 900719925474099e1, 4503599627370497e0]",
      // Compact texts, whose lists and objects are handed out as written
      // unless the engine would write them otherwise.
      R"([{"b":1,"1":2,"0":3},[]])", R"({"a":{"x":1,"x":2},"b":[{"c":"\u4e2d"},{"d":1.50}],"e":-0})",
      R"([{"a":[1,{"b":2}],"c":[ 3]},{"\u0041":1}])",
  };
  for (const char* text : texts) EXPECT_EQ(Difference(text, {1, 3}), std::nullopt) << text;
}

TEST(FastPathAgainstOneEngine, RandomJsonReadsAlike) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 400; ++round) {
    const Text text = random_json::Document(random);
    ASSERT_EQ(Difference(text), std::nullopt) << "round " << round << ": " << testing::PrintToString(text);
  }
}

// Generated pages as sites write them, with what takes a list off the
// page's own text: long ids, floats, escapes, members in other orders.
TEST(FastPathAgainstOneEngine, GeneratedListsRenderAlike) {
  struct Case {
    const char* what;
    Text list;
  };
  auto cut = [](const std::string& page) {
    const std::size_t from = page.find("value = '") + 9;
    return test_files::Gbk(page.substr(from, page.find("' id='questoinList'") - from));
  };
  const Case cases[] = {
      {"ids", cut(sample::GeneratedPage(12, {.ids = true}))},
      {"a script", cut(sample::GeneratedPage(12, {.ids = true, .script = true}))},
      {"floats and escapes",
       R"([{"question":"法考\/q
1","w":1.50,"x":-0.0,"y":1e21,"z":5e-324,"lpQuestionAnswerList":)"
       R"([{"optionNum":"A","contentType":"A中\""},{"optionNum":1.0e1,"contentType":"␀"}],"num":1e0}])"},
      {"members in other orders",
       R"([{"num":1,"question":"a","lpQuestionAnswerList":[{"optionNum":"A"}]},)"
       R"({"lpQuestionAnswerList":[{"contentType":"c","optionNum":"B","num":2}],"num":2,"question":"b"},)"
       R"({"2":"x","question":"c","lpQuestionAnswerList":[],"num":3,"question":"d"}])"},
      {"spaces", R"([ { "question" : "q" , "lpQuestionAnswerList" : [ { "optionNum" : "A" } ] , "num" : 1 } ])"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderingDifference(c.list), std::nullopt) << c.what;
}

TEST(FastPathAgainstOneEngine, RandomQuestionListsRenderAlike) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Text list = "[";
    for (int q = static_cast<int>(random() % 4); q > 0; --q) {
      list += "{\"question\":" + random_json::Document(random) + ",\"lpQuestionAnswerList\":[{\"optionNum\":" +
              random_json::Document(random) + ",\"contentType\":" + random_json::Document(random) +
              "}],\"num\":" + random_json::Document(random) + "}";
      if (q > 1) list += ",";
    }
    list += "]";
    ASSERT_EQ(RenderingDifference(list), std::nullopt) << "round " << round << ": " << testing::PrintToString(list);
  }
}

}  // namespace
