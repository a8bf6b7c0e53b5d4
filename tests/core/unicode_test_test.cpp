/*
 * Tests the layer's IsTextUnicode on sample pages given as UTF-8, GBK, UTF-16LE and UTF-16BE. Only
 * the UTF-16LE forms may be reported as Unicode. UTF-8 and GBK text, and every prefix of it up to
 * 400 bytes, must be rejected, and the big-endian form must be seen as byte-swapped. The mask
 * works as both input and output: it selects the tests to run and returns holding the ones that
 * fired. Further cases cover byte-order marks, odd lengths, surrogates, U+FFFF and short ASCII
 * strings.
 */
#include <gtest/gtest.h>

#include "platform/core/unicode_test.h"
#include "support/sample_pages.h"
#include "support/test_files.h"

namespace {

// Asks for every test with a mask of -1, meaning all bits set. An empty buffer is passed as null.
// The returned mask is copied to out when out is given.
BOOL AllTests(const std::string& bytes, int* out = nullptr) {
  int mask = -1;
  BOOL result = IsTextUnicode(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), &mask);
  if (out) *out = mask;
  return result;
}

// 下列哪一项说法正确：
const std::string kWhichIsRight =
    "\xE4\xB8\x8B\xE5\x88\x97\xE5\x93\xAA\xE4\xB8\x80\xE9\xA1\xB9\xE8\xAF\xB4\xE6\xB3\x95"
    "\xE6\xAD\xA3\xE7\xA1\xAE\xEF\xBC\x9A";

struct Page {
  const char* name;
  std::string utf8;
};

// Shared by the tests below, each of which converts every page into the encoding it checks; each
// call builds the list anew.
std::vector<Page> Pages() {
  return {
      {"html", sample::HtmlUtf8()},
      {"chinese", sample::ChineseUtf8()},
      {"ascii", sample::AsciiPage()},
      {"short", "<p>\xE7\xAC\xAC" "1\xE9\xA2\x98</p>"},  // <p>第1题</p>
      {"long html", sample::Repeat(sample::HtmlUtf8(), 200000)},
      {"long chinese", sample::Repeat(sample::ChineseUtf8(), 200000)},
      // Chinese alone, with characters whose low byte is zero (一 U+4E00,
      // 开 U+5F00, 最 U+6700) and no control character at all.
      {"three characters", "\xE7\xAC\xAC\xE4\xB8\x80\xE9\xA2\x98"},  // 第一题
      {"three more", "\xE5\xBC\x80\xE5\xA7\x8B\xE6\x9C\x80"},    // 开始最
      {"chinese paragraph", sample::Repeat(kWhichIsRight, 40 * kWhichIsRight.size())},
      {"long chinese paragraph", sample::Repeat(kWhichIsRight, 300000)},
      {"markup around chinese", "<p>" + sample::Repeat(kWhichIsRight, 200) + "</p>\r\n"},
  };
}

TEST(IsTextUnicode, Utf16LittleEndianWithoutMarkIsUnicode) {
  for (const auto& page : Pages()) {
    int mask = 0;
    // With no byte-order mark, the statistics test must accept every page, and no test that rules
    // out Unicode may fire.
    EXPECT_TRUE(AllTests(sample::Utf16Le(page.utf8), &mask)) << page.name;
    EXPECT_TRUE(mask & IS_TEXT_UNICODE_STATISTICS) << page.name;
    EXPECT_FALSE(mask & IS_TEXT_UNICODE_NOT_UNICODE_MASK) << page.name;
  }
}

TEST(IsTextUnicode, EightBitAndBigEndianPagesAreNot) {
  for (const auto& page : Pages()) {
    EXPECT_FALSE(AllTests(page.utf8)) << page.name << " utf-8";
    // The GBK form comes from test_files::Gbk; like UTF-8, it must not pass.
    EXPECT_FALSE(AllTests(test_files::Gbk(page.utf8))) << page.name << " gbk";
    int mask = 0;
    EXPECT_FALSE(AllTests(sample::Utf16Be(page.utf8), &mask)) << page.name << " utf-16be";
    // Big-endian text must fail but still set the reverse-statistics bit, which marks it as
    // byte-swapped.
    EXPECT_TRUE(mask & IS_TEXT_UNICODE_REVERSE_STATISTICS) << page.name;
  }
}

TEST(IsTextUnicode, NoPrefixOfAnEightBitPageIsUnicode) {
  for (const auto& page : Pages()) {
    for (const std::string& bytes : {page.utf8, test_files::Gbk(page.utf8)}) {
      // Every length from 0 up to 400 bytes is tried, so cuts inside a multibyte character are
      // covered as well.
      for (std::size_t n = 0; n <= std::min<std::size_t>(bytes.size(), 400); ++n) {
        ASSERT_FALSE(AllTests(bytes.substr(0, n))) << page.name << " prefix " << n;
      }
    }
  }
}

TEST(IsTextUnicode, ShortTextsThatFoolWindows) {
  // Short ASCII strings of even length read as plausible UTF-16 and must still be rejected.
  for (const char* text : {"Bush hid the facts", "this app can break", "aa", "Hi", "abcd"}) {
    EXPECT_FALSE(AllTests(text)) << text;
  }
}

TEST(IsTextUnicode, TooShortOrMissingBuffer) {
  int mask = -1;
  // A null buffer of length 0 clears the mask. A one-byte buffer reports ODD_LENGTH alone.
  EXPECT_FALSE(IsTextUnicode(nullptr, 0, &mask));
  EXPECT_EQ(mask, 0);
  mask = -1;
  EXPECT_FALSE(IsTextUnicode("a", 1, &mask));
  EXPECT_EQ(mask, IS_TEXT_UNICODE_ODD_LENGTH);
  // A null buffer with a nonzero length, and no mask, must simply return false.
  EXPECT_FALSE(IsTextUnicode(nullptr, 10, nullptr));
  EXPECT_TRUE(IsTextUnicode("a\0", 2, nullptr)) << "one ASCII character in UTF-16LE";
}

TEST(IsTextUnicode, MarksAndIllegalUnits) {
  int mask = 0;
  // FF FE is the little-endian mark and is enough on its own. FE FF is the big-endian mark and
  // makes the call fail.
  EXPECT_TRUE(AllTests(std::string("\xFF\xFE", 2), &mask));
  EXPECT_TRUE(mask & IS_TEXT_UNICODE_SIGNATURE);
  EXPECT_FALSE(AllTests(std::string("\xFE\xFF\0a", 4), &mask));
  EXPECT_TRUE(mask & IS_TEXT_UNICODE_REVERSE_SIGNATURE);
  const std::string le = sample::Utf16Le(sample::HtmlUtf8());
  EXPECT_FALSE(AllTests(le + "x", &mask)) << "odd length";
  EXPECT_TRUE(mask & IS_TEXT_UNICODE_ODD_LENGTH);
  // Each suspect unit sits between two copies of valid UTF-16LE text, so only that unit can change
  // the result.
  EXPECT_FALSE(AllTests(le + std::string("\xFF\xFF", 2) + le, &mask)) << "U+FFFF inside";
  EXPECT_TRUE(mask & IS_TEXT_UNICODE_ILLEGAL_CHARS);
  EXPECT_FALSE(AllTests(le + std::string("\x00\xD8" "a\0", 4) + le, &mask)) << "lone high surrogate";
  EXPECT_TRUE(mask & IS_TEXT_UNICODE_ILLEGAL_CHARS);
  // A high surrogate followed by a low one is a valid pair and must not count as illegal.
  EXPECT_TRUE(AllTests(le + std::string("\x3D\xD8\x00\xDE", 4) + le)) << "surrogate pair";
}

// 8-bit text (no control byte) is read for illegal units alone, a word of
// printable ASCII at a time: what breaks a word must still be found in it.
TEST(IsTextUnicode, IllegalUnitsOfEightBitText) {
  const std::string ascii = "abcdefghijklmnop";  // two whole words
  struct Case {
    const char* name;
    std::string text;
    bool illegal;
  };
  // ascii is 16 bytes, so units start at even offsets. "ab\r\n" puts CR and LF in one unit, while
  // "a\r\n" splits them across two.
  const Case cases[] = {
      {"printable ASCII only", ascii, false},
      {"CR LF on a unit (0x0A0D)", ascii + "ab\r\ncd" + ascii, true},
      {"LF CR on a unit (0x0D0A)", ascii + "\n\rabcdef" + ascii, true},
      {"CR LF across two units", ascii + "a\r\nbcdefg" + ascii, false},
      {"GBK pair reading as U+FFFF", ascii + "\xFF\xFF" + ascii, true},
      {"GBK text in the low-surrogate range", ascii + "\xB0\xDC" + ascii, true},
      {"high then low surrogate", ascii + "\xB0\xD8\xB0\xDC" + ascii, false},
      {"high surrogate at the very end", ascii + "\xB0\xD8", true},
  };
  for (const Case& c : cases) {
    // Only the illegal-characters test is requested, and its bit stays set only if that test
    // fires.
    int mask = IS_TEXT_UNICODE_ILLEGAL_CHARS;
    IsTextUnicode(c.text.data(), static_cast<int>(c.text.size()), &mask);
    EXPECT_EQ((mask & IS_TEXT_UNICODE_ILLEGAL_CHARS) != 0, c.illegal) << c.name;
  }
}

TEST(IsTextUnicode, MaskSelectsTheTestsReported) {
  const std::string le = sample::Utf16Le(sample::AsciiPage());
  // Asking for ASCII16 alone returns true with the mask cut down to that one bit.
  int mask = IS_TEXT_UNICODE_ASCII16;
  EXPECT_TRUE(IsTextUnicode(le.data(), static_cast<int>(le.size()), &mask));
  EXPECT_EQ(mask, IS_TEXT_UNICODE_ASCII16);
  mask = IS_TEXT_UNICODE_ODD_LENGTH;  // nothing that says yes was asked for
  EXPECT_FALSE(IsTextUnicode(le.data(), static_cast<int>(le.size()), &mask));
  EXPECT_EQ(mask, 0);
  EXPECT_TRUE(IsTextUnicode(le.data(), static_cast<int>(le.size()), nullptr));
}

}  // namespace
