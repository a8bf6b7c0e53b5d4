/*
 * Checks byte-string and file encoding detection, the UTF-8 test and UTF-8 to GBK conversion
 * against table-driven cases that print their name or bytes on failure. The file tests go through
 * a fixture that writes each byte string to a new file in a temporary folder and then detects it
 * by path, so a file's encoding is checked the way callers read it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/sample_pages.h"
#include "support/test_files.h"
#include "support/temporary_folder.h"
#include "extract/encoding.h"

namespace {

struct BytesCase {
  const char* name;
  std::string bytes;
  Encoding expected;
};

const std::string kMarkup = "<html><head><title>";

TEST(DetectEncoding, MarksAndOrderOfTests) {
  // A full EF BB BF mark decides first. EF BB without BF falls through to the content test, which
  // counts EF BB 80 as one complete three-byte sequence but not EF BB 41, and FF FE after EF BB is
  // no mark because marks are only read at the start.
  const BytesCase cases[] = {
      {"utf-8 mark", "\xEF\xBB\xBF", Encoding::Utf8},
      {"utf-8 mark then GBK", "\xEF\xBB\xBF\xD6\xD0", Encoding::Utf8},
      {"EF BB then continuation", "\xEF\xBB\x80", Encoding::Utf8},
      {"EF BB then ASCII", "\xEF\xBB\x41", Encoding::Ansi},
      {"EF BB then FF FE", "\xEF\xBB\xFF\xFE", Encoding::Ansi},
      {"EF BB alone", "\xEF\xBB", Encoding::Ansi},
      {"utf-16le mark alone", "\xFF\xFE", Encoding::Utf16Le},
      {"utf-16be mark alone", "\xFE\xFF", Encoding::Utf16Be},
      {"utf-16le mark", std::string("\xFF\xFE<\0h\0", 6), Encoding::Utf16Le},
      {"utf-16be mark", std::string("\xFE\xFF\0<\0h", 6), Encoding::Utf16Be},
      {"one byte", "\xFF", Encoding::Ansi},
      {"empty", "", Encoding::Ansi},
      {"ascii page", sample::AsciiPage(), Encoding::Ansi},
      {"ascii then utf-8", kMarkup + "\xE4\xB8\xAD", Encoding::Utf8},
      {"two-byte pair passed over", kMarkup + "\xC2\xA9\xE4\xB8\xAD", Encoding::Utf8},
      {"ascii then GBK", kMarkup + "\xD6\xD0", Encoding::Ansi},
      {"GBK that looks like a three-byte sequence", kMarkup + "\xE5\xA5\xBD\xC4", Encoding::Utf8},
      {"cut-off lead at the end", kMarkup + "\xE4\xB8", Encoding::Ansi},
      // 第一题 without a mark: 一 (U+4E00) has a zero low byte.
      {"utf-16le chinese without mark", sample::Utf16Le("\xE7\xAC\xAC\xE4\xB8\x80\xE9\xA2\x98"),
       Encoding::Utf16Le},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectEncoding(c.bytes), c.expected) << c.name;
}

// Only the first non-ASCII sequence of three or four bytes decides: two-byte pairs are passed
// over, a complete sequence with a lead up to F7 gives true, and a cut-off one, an F8 lead or a
// stray continuation byte gives false.
TEST(IsUtf8, DecidedByTheFirstNonAsciiSequence) {
  struct {
    std::string bytes;
    bool expected;
  } cases[] = {
      {"", false},
      {"plain ascii", false},
      {"\xEF\xBB\xBF", true},
      {"\xC2\xA9", false},                 // a pair alone decides nothing
      {"\xC2\xA9\xE4\xB8\xAD", true},
      {"\xC2", false},
      {"\xC2\x41", false},
      {"\xE4\xB8\xAD\xFF\xFF", true},      // nothing after the deciding sequence counts
      {"\xE4\xB8", false},
      {"\xE4", false},
      {"\xF0\x9F\x98\x80", true},
      {"\xF0\x9F\x98", false},
      {"\xF7\xBF\xBF\xBF", true},
      {"\xF8\x80\x80\x80", false},
      {"\x80\x80\x80", false},
      {"\xED\xA0\x80", true},              // surrogates are not rejected
      {"\xC0\x80\xE0\x80\x80", true},      // nor overlong forms
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(Utf8ToGbk, ConvertsAsWindowsWithFlagsZero) {
  struct {
    std::string utf8, gbk;
  } cases[] = {
      {"abc", "abc"},
      {"\xE4\xB8\xAD", "\xD6\xD0"},
      {"", ""},
      {"\xEF\xBB\xBF" "a", "?a"},                   // the mark is kept, and has no GBK form
      {std::string("a\0b", 3), "a"},                // up to the first NUL
      {"\xF0\x9F\x98\x80", "??"},                   // one ? per UTF-16 code unit
      {"\xFF" "a", "?a"},                           // malformed: U+FFFD, then "?"
      {"\xC2\xB2\xC2\xB7", "2\xA1\xA4"},            // best fit, and the middle dot
      {"\xE2\x82\xAC", "\x80"},                     // euro sign
      {"\xEE\x80\x80", "\xAA\xA1"},                 // private use
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << testing::PrintToString(c.utf8);
  // A whole sample page converts to the same bytes as the test helper's GBK form of it.
  EXPECT_EQ(Utf8ToGbk(sample::HtmlUtf8()), test_files::Gbk(sample::HtmlUtf8()));
}

// A page is converted 64 KiB at a time: a sequence split by the chunks'
// boundary, at each of its bytes, converts as it does whole. The expected
// forms are Windows' (one ? for each maximal malformed part, and for each
// UTF-16 unit without a GBK form).
TEST(Utf8ToGbk, ASequenceAcrossTheChunkBoundaryConvertsWhole) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  struct {
    const char* kind;
    std::string utf8, gbk;
  } cases[] = {
      {"two bytes", "\xC3\xA9", "\xA8\xA6"},
      {"three bytes", "\xE4\xB8\xAD", "\xD6\xD0"},
      {"four bytes", "\xF0\x9F\x98\x80", "??"},
      {"overlong, two bytes", "\xC0\xAF", "??"},
      {"overlong, three bytes", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"truncated three bytes", "\xE4\xB8" "a", "?a"},
      {"truncated four bytes", "\xF0\x9F\x98" "a", "?a"},
      {"a run of continuation bytes", std::string(9, '\x80'), std::string(9, '?')},
  };
  for (const auto& c : cases) {
    // With before bytes of the sequence left in the first chunk, the lead fills that chunk up to
    // 65536: for the three bytes E4 B8 AD and before = 2, E4 B8 sit at offsets 65534 and 65535 and
    // AD starts the second chunk. The trailing <end> shows that nothing after the sequence is lost
    // or doubled.
    for (std::size_t before = 1; before < c.utf8.size(); ++before) {
      const std::string lead(kChunk - before, 'x');
      EXPECT_EQ(Utf8ToGbk(lead + c.utf8 + "<end>"), lead + c.gbk + "<end>") << c.kind << ", " << before << " bytes before";
    }
  }
}

class DetectFileEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }

  Encoding Detect(const std::string& bytes) {
    // A counter gives each call its own file name, page0.html, page1.html and so on, so one test
    // can detect many byte strings without reusing a file.
    const auto path = dir_ / ("page" + std::to_string(count_++) + ".html");
    std::ofstream(path, std::ios::binary) << bytes;
    return DetectFileEncoding(path.string());
  }

  support::TemporaryFolder dir_{"encoding"};
  int count_ = 0;
};

// Each page is tried plain, with a UTF-8 mark, in GBK and in UTF-16 with and without marks; the
// long form repeats a page 500000 times.
TEST_F(DetectFileEncodingTest, OnePageInEveryForm) {
  const struct {
    const char* name;
    std::string utf8;
  } pages[] = {
      {"html", sample::HtmlUtf8()},
      {"chinese", sample::ChineseUtf8()},
      {"short", "<p>\xE7\xAC\xAC" "1\xE9\xA2\x98</p>"},
      {"long", sample::Repeat(sample::HtmlUtf8(), 500000)},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    EXPECT_EQ(Detect(page.utf8), Encoding::Utf8);
    EXPECT_EQ(Detect("\xEF\xBB\xBF" + page.utf8), Encoding::Utf8);
    EXPECT_EQ(Detect(test_files::Gbk(page.utf8)), Encoding::Ansi);
    EXPECT_EQ(Detect(sample::Utf16Le(page.utf8)), Encoding::Utf16Le);
    EXPECT_EQ(Detect("\xFF\xFE" + sample::Utf16Le(page.utf8)), Encoding::Utf16Le);
    EXPECT_EQ(Detect("\xFE\xFF" + sample::Utf16Be(page.utf8)), Encoding::Utf16Be);
    EXPECT_EQ(Detect(sample::Utf16Be(page.utf8)), Encoding::Ansi) << "no mark: our test only knows little-endian";
  }
  EXPECT_EQ(Detect(sample::AsciiPage()), Encoding::Ansi);
  EXPECT_EQ(Detect(sample::Repeat(sample::AsciiPage(), 500000)), Encoding::Ansi);
  // A short ASCII sentence whose byte pairs could also pass for UTF-16 text stays Ansi.
  EXPECT_EQ(Detect("Bush hid the facts"), Encoding::Ansi);
}

// A file that cannot be opened reports Ansi just like an empty one, not an error.
TEST_F(DetectFileEncodingTest, MissingOrEmptyFileIsAnsi) {
  EXPECT_EQ(DetectFileEncoding((dir_ / "missing.html").string()), Encoding::Ansi);
  EXPECT_EQ(Detect(""), Encoding::Ansi);
}

}  // namespace
