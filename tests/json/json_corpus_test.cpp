// Every file of the JSONTestSuite parsing corpus goes through Parse and
// ToJson: no crash, no hang, no leak (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/engine_switches.h"
#include "json/json_object.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

using test_files::ReadFile;

TEST(JsonCorpus, EveryFileParsesOrFailsCleanly) {
  TimeLimit limit(std::chrono::milliseconds(2000));
  const fs::path folder = test_files::kJsonSuite / "test_parsing";
  ASSERT_TRUE(fs::is_directory(folder));
  int files = 0;
  int acceptedContainers = 0;
  int validContainers = 0;
  JsonObject json;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const Text text = ReadFile(entry.path());
    const std::string name = entry.path().filename().string();
    ++files;
    const auto start = std::chrono::steady_clock::now();
    const bool parsed = json.Parse(text);
    const Text back = json.ToJson();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << name;
    // A value that exists always has a JSON text; a failed one leaves null.
    if (parsed) {
      EXPECT_FALSE(back.empty()) << name;
    } else if (back != "" && back != "null") {
      ADD_FAILURE() << name << ": " << back;
    }
    const bool container = !text.empty() && (text.front() == '[' || text.front() == '{');
    if (name.starts_with("y_") && container) {
      ++validContainers;
      if (parsed) ++acceptedContainers;
    }
  }
  EXPECT_GT(files, 300);
  // Valid arrays and objects are script expressions too, except the few that
  // hold raw line separators or depend on the byte encoding.
  EXPECT_GE(acceptedContainers * 10, validContainers * 9) << acceptedContainers << " of " << validContainers;
}

}  // namespace
