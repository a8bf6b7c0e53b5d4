// The load pipeline without the window: a page is read, its question list cut
// out and rendered, each fixture page giving the text that its folder's
// README lists for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "extract/load_question_file.h"
#include "extract/render_question_list.h"
#include "support/recording_box.h"
#include "support/test_files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using test_files::kPages;
using test_files::kSamples;
using test_files::ReadFile;

using test_files::FixtureOutcomes;
using test_files::Gbk;
using test_files::GbkPath;
using test_files::Utf8Name;
using test_files::kNoQuestions;
using test_files::PageOutcome;

struct Loaded {
  PageReading reading;
  RecordingBox box;
  int notices = 0;
  bool parsed = false;
};

Loaded Load(const Text& gbkPath) {
  Loaded loaded;
  loaded.reading = ReadQuestionPage(gbkPath, [&] { ++loaded.notices; });
  JsonObject json;
  loaded.parsed = RenderQuestionList(loaded.reading.questionList, json, loaded.box) == Rendering::Rendered;
  return loaded;
}

TEST(FixturePages, TableCoversEveryPage) {
  std::set<std::string> listed;
  for (const PageOutcome& o : FixtureOutcomes()) listed.insert(o.page);
  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(kPages))
    if (entry.path().extension() == ".html") present.insert(entry.path().filename().string());
  EXPECT_EQ(listed, present);
  EXPECT_GE(listed.size(), 20u);
}

TEST(FixturePages, EachPageGivesItsBoxText) {
  for (const PageOutcome& o : FixtureOutcomes()) {
    SCOPED_TRACE(o.page);
    Loaded loaded = Load(GbkPath(kPages / o.page));
    EXPECT_TRUE(loaded.reading.opened);
    EXPECT_EQ(loaded.box.content, o.boxText);
    EXPECT_EQ(loaded.notices, o.notice ? 1 : 0);
  }
}

TEST(FixturePages, EncodingCodes) {
  const std::map<std::string, Encoding> codes = {
      {"basic-utf8.html", Encoding::Utf8},       {"basic-gbk.html", Encoding::Ansi},
      {"utf8-bom.html", Encoding::Utf8},         {"utf16le-bom.html", Encoding::Utf16Le},
      {"utf16be-bom.html", Encoding::Utf16Be},
  };
  for (const auto& [page, code] : codes)
    EXPECT_EQ(ReadQuestionPage(GbkPath(kPages / page), [] {}).encoding, code) << page;
}

TEST(FixturePages, QuestionListIsTheHiddenInputValueByteForByte) {
  PageReading reading = ReadQuestionPage(GbkPath(kPages / "basic-gbk.html"), [] {});
  const std::string page = ReadFile(kPages / "basic-gbk.html");
  const std::string start = "value = '";
  std::size_t from = page.find(start) + start.size();
  EXPECT_EQ(reading.questionList, page.substr(from, page.find("' id='questoinList'") - from));
  EXPECT_EQ(reading.questionList.front(), '[');
}

TEST(ReadQuestionPage, FileThatCannotBeOpened) {
  for (const fs::path& path : {kPages / "no-such-page.html", kPages}) {
    SCOPED_TRACE(path.string());
    Loaded loaded = Load(GbkPath(path));
    EXPECT_FALSE(loaded.reading.opened);
    EXPECT_EQ(loaded.reading.questionList, "");
    EXPECT_EQ(loaded.notices, 0);
    EXPECT_EQ(loaded.box.content, kNoQuestions);
  }
}

class TempPage : public ::testing::Test {
 protected:
  Text Write(const std::string& name, const std::string& bytes) { return GbkPath(dir_.Write(name, bytes)); }
  support::TemporaryFolder dir_{"pipeline"};
};

const std::string kMarkerLine =
    R"(<script>var c={"depTypeCode":"root_xuefks_xy_wsjs"};</script><input type='hidden' value = ')"
    R"([{"question":"T1","lpQuestionAnswerList":[{"optionNum":"A","contentType":"x"}],"num":1}])"
    R"(' id='questoinList'/>)";

// A trail byte is part of its character, so a 1A there does not end the text;
// a lead byte before a NUL does.
TEST_F(TempPage, PageTextEndsByCharactersNotBytes) {
  const std::string line = "<p>\xB0\x1A</p>\r\n" + kMarkerLine + "\r\n";
  EXPECT_EQ(Load(Write("trail-1a.html", line)).box.content, Gbk("1、T1\r\n    A、x\r\n\r\n"));
  EXPECT_EQ(Load(Write("lead-nul.html", "<p>\xB0" + std::string(1, '\0') + "</p>\r\n" + kMarkerLine)).box.content,
            kNoQuestions);
}

// The euro sign (0x80 in code page 936) and 0xFF are characters of their
// own: what follows them starts a character (the hidden input right after
// a price), and a line that ends in one ends at its CR LF.
TEST_F(TempPage, TheEuroSignIsACharacterOfItsOwn) {
  const std::size_t input = kMarkerLine.find("<input");
  for (const char* before : {"100\x80", "\xFF", "\x80\x80\x80"}) {
    const std::string page = "<p>" + std::string(before) + "\r\n" + kMarkerLine.substr(0, input) + before +
                             kMarkerLine.substr(input) + "\r\n";
    EXPECT_EQ(Load(Write("euro.html", page)).box.content, Gbk("1、T1\r\n    A、x\r\n\r\n"))
        << testing::PrintToString(before);
  }
}

// The page text as a plain walk through the characters reads it.
ByteArray WalkedPageText(ByteArray bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x00 || b == 0x1A) break;
    if (b >= 0x81 && b <= 0xFE) {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\0') break;
      i += 2;
    } else {
      ++i;
    }
  }
  bytes.resize(std::min(i, bytes.size()));
  return bytes;
}

TEST(KeepPageText, CutsWhereTheCharactersEnd) {
  using namespace std::string_literals;
  const struct {
    std::string bytes, kept;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"ab\x1A" "cd", "ab"},
      {"ab\0cd"s, "ab"},
      {"\xB0\x1A" "cd\x1A" "e", "\xB0\x1A" "cd"},         // the first 1A is a pair's second byte
      {"\xB0\xB0\x1A" "cd", "\xB0\xB0"},                  // an even run: 1A stands alone
      {"a\xB0\xB0\xB0\x1A" "c", "a\xB0\xB0\xB0\x1A" "c"},  // an odd run: taken with the last lead
      {"ab\xB0\0cd"s, "ab"},                                // a lead before a NUL goes too
      {"ab\xB0\xB0\0cd"s, "ab\xB0\xB0"},                  // the NUL stands alone after a pair
      {"\x80\x1A\xFF\x1A", "\x80"},                      // 80 and FF are characters of their own
      {"a\xFF\0b"s, "a\xFF"},                             // and stay before a NUL
      {"\x81\x1A\xFE\x1A\x1A", "\x81\x1A\xFE\x1A"},     // 81 and FE lead
      {"ab\xB0", "ab\xB0"},                                  // a lead at the end stays
  };
  for (const auto& c : cases) {
    ByteArray bytes = c.bytes;
    KeepPageText(bytes);
    EXPECT_EQ(bytes, c.kept) << testing::PrintToString(c.bytes);
  }
}

TEST(KeepPageText, AgreesWithAPlainWalkOnRandomBytes) {
  std::mt19937 random(1234);
  const char alphabet[] = {'a', '<', '\0', '\x1A', '\x80', '\xB0', '\xFE', '\xFF', '\x40'};
  for (int round = 0; round < 20000; ++round) {
    ByteArray bytes(random() % 24, ' ');
    for (char& b : bytes) b = alphabet[random() % sizeof alphabet];
    ByteArray kept = bytes;
    KeepPageText(kept);
    ASSERT_EQ(kept, WalkedPageText(bytes)) << testing::PrintToString(bytes);
  }
}

TEST_F(TempPage, EmptyFileAndNameInChinese) {
  Loaded empty = Load(Write("空.html", ""));
  EXPECT_TRUE(empty.reading.opened);
  EXPECT_EQ(empty.box.content, kNoQuestions);
  Loaded named = Load(Write("试卷 一.html", kMarkerLine + "\r\n"));
  EXPECT_TRUE(named.reading.opened);
  EXPECT_TRUE(named.parsed);
  EXPECT_EQ(named.box.content, Gbk("1、T1\r\n    A、x\r\n\r\n"));
}

// The 50-question sample pages beside the program.
TEST(SamplePages, EightBitFormsGiveTheExpectedText) {
  const Text expected = Gbk(ReadFile(kSamples / "expected-output.txt"));
  ASSERT_GT(expected.size(), 1000u);
  for (const char* name : {"示例试卷-utf8.html", "示例试卷-gbk.html", "示例试卷-utf8-bom.html"}) {
    SCOPED_TRACE(name);
    Loaded loaded = Load(GbkPath(kSamples / Utf8Name(name)));
    EXPECT_TRUE(loaded.parsed);
    EXPECT_EQ(loaded.notices, 0);
    EXPECT_EQ(loaded.box.content, expected);
  }
}

TEST(SamplePages, Utf16FormGivesTheNoticeAndNoQuestions) {
  Loaded loaded = Load(GbkPath(kSamples / Utf8Name("示例试卷-utf16.html")));
  EXPECT_TRUE(loaded.reading.opened);
  EXPECT_EQ(loaded.reading.encoding, Encoding::Utf16Le);
  EXPECT_EQ(loaded.notices, 1);
  EXPECT_EQ(loaded.box.content, kNoQuestions);
}

TEST(Utf16Notice, TextsInGbk) {
  EXPECT_EQ(Utf16NoticeText(), Gbk("暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。"));
  EXPECT_EQ(Utf16NoticeCaption(), "\xCC\xE1\xCA\xBE");  // 提示
}

}  // namespace
