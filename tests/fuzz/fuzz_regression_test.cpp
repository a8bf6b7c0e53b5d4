// Every input a fuzz target once failed on, run through the target again:
// each must now pass its checks (a failure aborts the test program). A
// target without findings says so, and its seed inputs are run instead, so
// that no case passes over an empty folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  std::function<void(std::string_view)> run;
  std::vector<fs::path> seeds;  // folders the fuzzer starts from
  std::uintmax_t largestSeed = UINTMAX_MAX;
};

// The fuzzers' own seeds, kept with their targets.
fs::path Seeds(const char* target) { return test_files::kData / ".." / ".." / "fuzz" / "seeds" / target; }

std::vector<fs::path> FilesIn(const fs::path& folder, std::uintmax_t largest = UINTMAX_MAX) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    if (entry.file_size() <= largest) files.push_back(entry.path());
  }
  return files;
}

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryKeptInputPasses) {
  const fs::path folder = test_files::kData / "fuzz" / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> inputs = FilesIn(folder);
  if (inputs.empty()) {
    ASSERT_NE(test_files::ReadFile(folder / "README.md").find("No findings yet"), std::string::npos)
        << folder << " holds no input and does not say it has none";
    for (const fs::path& seeds : GetParam().seeds) {
      for (const fs::path& seed : FilesIn(seeds, GetParam().largestSeed)) inputs.push_back(seed);
    }
    ASSERT_FALSE(inputs.empty()) << "no seeds either";
  }
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    GetParam().run(test_files::ReadFile(input));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzRegressions,
    ::testing::Values(
        Target{"text", fuzz::TextAndCodePages, {test_files::kPages}},
        Target{"pipeline", fuzz::Pipeline, {test_files::kPages, test_files::kData / "hostile", test_files::kSamples}},
        Target{"json", fuzz::JsonOperations, {test_files::kJsonSuite / "test_parsing"}, 10240},
        Target{"differential", fuzz::JsonDifferential, {test_files::kJsonSuite / "test_parsing"}, 10240},
        Target{"numbers", fuzz::NumberReading, {Seeds("numbers")}},
        Target{"builtins", fuzz::BuiltinCalls, {Seeds("builtins")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
