/*
 * Resolves the test data folders from the EXAMTEXT_TEST_DATA macro and converts UTF-8 test texts
 * and paths to GBK. It also turns the table in the pages' README into a list of fixture outcomes,
 * and builds test case names from free text. A README row whose outcome cannot be read is reported
 * as a test failure and still added, with an empty text.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/codepage.h"

namespace test_files {

const std::filesystem::path kData = EXAMTEXT_TEST_DATA;
const std::filesystem::path kPages = kData / "pages";
const std::filesystem::path kSamples = kData / ".." / ".." / "samples";
const std::filesystem::path kJsonSuite = kData / "JSONTestSuite";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The conversion goes through UTF-16.
Text Gbk(const std::string& utf8) { return Utf16ToGbk(Utf8ToUtf16(utf8)); }
Text GbkPath(const std::filesystem::path& path) {
#ifdef _WIN32  // names are UTF-16 there; string() would give the ANSI form
  return WideToGbk(path.native());
#else
  return Gbk(path.string());
#endif
}

std::filesystem::path Utf8Name(const std::string& utf8) {
  // Building the path from a u8string makes it read the bytes as UTF-8 instead of the narrow
  // encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

const Text kNoQuestions = "\xA1\xA2\r\n\r\n\r\n";

namespace {

// Reads the C string literal that starts at s[0] == '"'.
std::string CString(const std::string& s) {
  std::string out;
  // Reading stops at the first unescaped quote. \r and \n become CR and LF, and any other escaped
  // character stands for itself, as \" gives ". A backslash at the very end is kept.
  for (std::size_t i = 1; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char e = s[++i];
    out += e == 'r' ? '\r' : e == 'n' ? '\n' : e;
  }
  return out;
}

}  // namespace

// One outcome per table row: "basic", "cancel" or a quoted box text, then prose.
std::vector<PageOutcome> FixtureOutcomes() {
  const std::string basic = ReadFile(kPages / "basic-expected-gbk.txt");
  std::vector<PageOutcome> outcomes;
  std::istringstream readme(ReadFile(kPages / "README.md"));
  for (std::string line; std::getline(readme, line);) {
    // Only table rows that start with "| " and name an .html page are read.
    if (line.rfind("| ", 0) != 0 || line.find(".html |") == std::string::npos) continue;
    std::size_t bar = line.find(" | ");
    // For "| a.html | basic, notice |" the page is "a.html", the outcome is "basic, notice |", and
    // notice is true.
    std::string page = line.substr(2, bar - 2);
    std::string outcome = line.substr(bar + 3);
    Text text;
    if (outcome.rfind("basic", 0) == 0) {
      text = basic;
    } else if (outcome.rfind("cancel", 0) == 0) {
      text = kNoQuestions;
    } else if (outcome[0] == '"') {
      text = Gbk(CString(outcome));
    } else {
      ADD_FAILURE() << "unreadable row: " << line;
    }
    // The notice flag is set when "notice" appears anywhere in the outcome, prose included.
    outcomes.push_back({page, text, outcome.find("notice") != std::string::npos});
  }
  return outcomes;
}

std::string CaseName(std::string_view about, std::size_t index) {
  std::string name;
  for (char c : about) {
    // Bytes of 0x80 and above act as separators, whatever the locale's isalnum says.
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      name += c;
    } else if (c == '-') {
      // For "a-b c" and index 3 the name grows a, a_minus_, a_minus_b, a_minus_b_, a_minus_b_c,
      // then gets a trailing "_" and the index: a_minus_b_c_3.
      if (!name.empty() && name.back() != '_') name += '_';
      name += "minus_";
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
    if (name.size() >= 40) break;
  }
  if (!name.empty() && name.back() != '_') name += '_';
  return name + std::to_string(index);
}

}  // namespace test_files
