#pragma once
// Where the tests find their data, reading a file whole, and the texts that
// many tests compare with.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

namespace test_files {

extern const std::filesystem::path kData;      // tests/data
extern const std::filesystem::path kPages;     // the fixture pages and their box texts
extern const std::filesystem::path kSamples;   // the sample pages beside the program
extern const std::filesystem::path kJsonSuite; // the JSONTestSuite parsing corpus

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Test texts are written in UTF-8; the program's texts are GBK.
Text Gbk(const std::string& utf8);
Text GbkPath(const std::filesystem::path& path);
// A file name written in UTF-8 (as the tests' sources are), whatever the
// system's narrow encoding.
std::filesystem::path Utf8Name(const std::string& utf8);

// What a load gives when there is no question list: an empty entry
// ("、" and three CR LF pairs).
extern const Text kNoQuestions;

// A fixture page and what loading it shows, as the table in the pages'
// README lists them, so that a page and its outcome live side by side.
struct PageOutcome {
  std::string page;  // file name in kPages
  Text boxText;      // GBK
  bool notice;       // the UTF-16 notice is shown once
};
std::vector<PageOutcome> FixtureOutcomes();

// A test case's name from what the case is about: letters and digits kept,
// every other run of characters one "_", at most 40 characters, and the
// case's index at the end so that names stay unique.
std::string CaseName(std::string_view about, std::size_t index);

}  // namespace test_files
