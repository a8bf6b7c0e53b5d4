// Every input a fuzz target once failed on, run through the target again:
// each must now pass its checks (a failure aborts the test program).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "fuzz/targets.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  std::function<void(std::string_view)> run;
};

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryKeptInputPasses) {
  const fs::path folder = test_files::kData / "fuzz" / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() == "README.md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    GetParam().run(test_files::ReadFile(entry.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions,
                         ::testing::Values(Target{"text", fuzz::TextAndCodePages}, Target{"pipeline", fuzz::Pipeline},
                                           Target{"json", fuzz::JsonOperations},
                                           Target{"differential", fuzz::JsonDifferential}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
