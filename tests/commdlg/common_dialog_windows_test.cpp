// CommonDialog over Windows' own dialogs, with a stand-in at the system
// calls (the W functions the A calls hand their records to) that fills the
// records as Windows does: one name, a folder and its names, a root folder,
// a cancel, a buffer too small, a font. The GBK texts of the Parts reach
// Windows as UTF-16 and come back as GBK whatever the system's code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/common_dialog.h"
#include "platform/core/chosen_names.h"
#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/win32/commdlg_windows_testing.h"

namespace {

using commdlg::testing::SystemDialogs;
using namespace std::string_literals;

enum class Kind { Open, Save, OpenPreview, SavePreview };

// What the stand-in saw of a file dialog's W record.
struct Seen {
  Kind kind;
  OPENFILENAMEW record;
  std::wstring filter;  // up to the double NUL
  std::wstring file;    // the whole buffer
  std::optional<std::wstring> title, folder, extension;
};

// What the person chose: one full path, or a folder and names; nothing for
// a cancel.
std::optional<std::vector<std::wstring>> g_answer;
std::vector<Seen> g_seen;

std::optional<std::wstring> Copied(const wchar_t* text) {
  return text ? std::optional<std::wstring>(text) : std::nullopt;
}

// The units of a list up to and including the two NULs that end it.
std::wstring DoubleNulList(const wchar_t* list) {
  std::wstring units;
  for (std::size_t i = 0; list; ++i) {
    units += list[i];
    if (i > 0 && list[i] == L'\0' && list[i - 1] == L'\0') break;
  }
  return units;
}

// Fills the record as Windows does: the path (or the folder, each name and
// a closing NUL, with multiple selection), the name's and extension's
// offsets; a choice too long for the buffer fails, its needed size in the
// buffer's first unit.
BOOL Answer(Kind kind, OPENFILENAMEW* record) {
  g_seen.push_back({kind, *record, DoubleNulList(record->lpstrFilter),
                    std::wstring(record->lpstrFile, record->nMaxFile), Copied(record->lpstrTitle),
                    Copied(record->lpstrInitialDir), Copied(record->lpstrDefExt)});
  if (!g_answer) return FALSE;
  std::wstring written;
  for (const std::wstring& piece : *g_answer) written += piece + L'\0';
  if (g_answer->size() > 1) written += L'\0';
  if (written.size() > record->nMaxFile) {
    if (record->nMaxFile > 0) record->lpstrFile[0] = static_cast<wchar_t>(written.size());
    return FALSE;
  }
  std::copy(written.begin(), written.end(), record->lpstrFile);
  const std::wstring& first = g_answer->front();
  const std::size_t slash = first.find_last_of(L'\\');
  record->nFileOffset = static_cast<WORD>(g_answer->size() > 1 ? first.size() + 1 : slash + 1);
  return TRUE;
}

struct ChosenFont {
  std::wstring face;
  int pointSize = 90;
  LONG weight = FW_NORMAL;
  bool italic = false;
};
std::optional<ChosenFont> g_font;
std::vector<CHOOSEFONTW> g_fontRecords;
std::vector<LOGFONTW> g_fontsGiven;

BOOL AnswerFont(CHOOSEFONTW* record) {
  g_fontRecords.push_back(*record);
  g_fontsGiven.push_back(*record->lpLogFont);
  if (!g_font) return FALSE;
  LOGFONTW& font = *record->lpLogFont;
  lstrcpynW(font.lfFaceName, g_font->face.c_str(), LF_FACESIZE);
  font.lfWeight = g_font->weight;
  font.lfItalic = g_font->italic ? 1 : 0;
  record->iPointSize = g_font->pointSize;
  return TRUE;
}

class WindowsDialogs : public testing::Test {
 protected:
  void SetUp() override {
    g_answer.reset();
    g_seen.clear();
    g_font.reset();
    g_fontRecords.clear();
    g_fontsGiven.clear();
  }
  ScopedOverride<SystemDialogs> standIn_{
      commdlg::testing::WideDialogs(),
      SystemDialogs{[](OPENFILENAMEW* r) { return Answer(Kind::Open, r); },
                    [](OPENFILENAMEW* r) { return Answer(Kind::Save, r); },
                    [](OPENFILENAMEW* r) { return Answer(Kind::OpenPreview, r); },
                    [](OPENFILENAMEW* r) { return Answer(Kind::SavePreview, r); }, AnswerFont}};
};

// GBK of the texts below.
const Text kTitle = "\xB4\xF2\xBF\xAA\xCA\xFD\xBE\xDD\xCE\xC4\xBC\xFE";  // 打开数据文件
const Text kFolder = "C:\\\xCC\xE2\xBF\xE2";                              // C:\题库

TEST_F(WindowsDialogs, TheLoadsRecordReachesWindowsInUtf16) {
  g_answer = std::vector<std::wstring>{L"C:\\题库\\试卷.html"};
  const Text chosen = CommonDialog().OpenFile(std::nullopt, kTitle, std::nullopt, std::nullopt, kFolder);
  EXPECT_EQ(chosen, kFolder + "\\\xCA\xD4\xBE\xED.html");  // 试卷.html
  ASSERT_EQ(g_seen.size(), 1u);
  const Seen& seen = g_seen.back();
  EXPECT_EQ(seen.kind, Kind::Open);
  EXPECT_EQ(seen.record.lStructSize, OPENFILENAME_SIZE_VERSION_400W);
  EXPECT_EQ(seen.record.Flags, 0x80000u);
  EXPECT_EQ(seen.record.nMaxFile, 255u);
  EXPECT_EQ(seen.file, std::wstring(255, L'\0'));
  EXPECT_EQ(seen.title, L"打开数据文件");
  EXPECT_EQ(seen.folder, L"C:\\题库");
  EXPECT_EQ(seen.extension, std::nullopt);
  EXPECT_EQ(seen.filter, L"\0\0"s);
  EXPECT_EQ(seen.record.lpstrFileTitle, nullptr) << "no room to write one: none is passed";
}

TEST_F(WindowsDialogs, FiltersNamesAndOptionsReachWindows) {
  CommonDialog dialog;
  dialog.OpenFile({}, Text(), Text("\xD6\xD0.htm"), Text("\xCD\xF8\xD2\xB3|*.htm;*.html|All|*"), {}, Text("htm"),
                  true, true, true, true);
  dialog.SaveFile(true, {}, {}, {}, {}, {}, true, true, true);
  dialog.OpenFiles(true, Text("t"), Text("A|*.a"), Text("D:\\"));
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].filter, L"网页\0*.htm;*.html\0All\0*\0\0"s);
  EXPECT_EQ(g_seen[0].file.substr(0, 6), L"中.htm"s + L'\0');
  EXPECT_EQ(g_seen[0].title, L"");
  EXPECT_EQ(g_seen[0].extension, L"htm");
  EXPECT_EQ(g_seen[0].record.Flags, 0x83808u);
  EXPECT_EQ(g_seen[1].kind, Kind::SavePreview);
  EXPECT_EQ(g_seen[1].record.Flags, 0x8080Au);
  EXPECT_EQ(g_seen[2].kind, Kind::OpenPreview);
  EXPECT_EQ(g_seen[2].record.Flags, 0x80208u);
  EXPECT_EQ(g_seen[2].record.nMaxFile, 4096u);
  EXPECT_EQ(g_seen[2].folder, L"D:\\");
}

struct ResultCase {
  const char* name;
  std::optional<std::vector<std::wstring>> answer;
  Text openFile;   // with one name
  Text openFiles;  // the same answer to OpenFiles
};

class WindowsResults : public WindowsDialogs, public testing::WithParamInterface<ResultCase> {};

TEST_P(WindowsResults, AreTheChosenPathsInGbk) {
  CommonDialog dialog;
  g_answer = GetParam().answer;
  if (!g_answer || g_answer->size() == 1) {
    EXPECT_EQ(dialog.OpenFile(), GetParam().openFile);
  }
  EXPECT_EQ(dialog.OpenFiles(), GetParam().openFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WindowsResults,
    testing::Values(
        ResultCase{"Cancel", std::nullopt, "", ""},
        ResultCase{"OneName", std::vector<std::wstring>{L"C:\\data\\a.txt"}, "C:\\data\\a.txt", "C:\\data\\a.txt"},
        ResultCase{"AFolderAndTwoNames", std::vector<std::wstring>{L"C:\\data", L"a.txt", L"b.txt"}, "",
                   "C:\\data\\a.txt\r\nC:\\data\\b.txt"},
        ResultCase{"TheRootFolder", std::vector<std::wstring>{L"C:\\", L"a.txt", L"b.txt"}, "",
                   "C:\\a.txt\r\nC:\\b.txt"},
        // A folder whose last character's second byte is the byte of "\".
        ResultCase{"AFolderEndingInA5C", std::vector<std::wstring>{L"C:\\\u661E", L"a.txt", L"b.txt"}, "",
                   "C:\\\x95\x5C\\a.txt\r\nC:\\\x95\x5C\\b.txt"},
        ResultCase{"ChineseNames", std::vector<std::wstring>{L"C:\\题库", L"中.txt", L"文.txt"}, "",
                   "C:\\\xCC\xE2\xBF\xE2\\\xD6\xD0.txt\r\nC:\\\xCC\xE2\xBF\xE2\\\xCE\xC4.txt"},
        // No GBK form: "?" stands for each unit (the name chosen is kept
        // beside the text: see below).
        ResultCase{"ANameWithoutAGbkForm", std::vector<std::wstring>{L"C:\\data\\한.txt"}, "C:\\data\\?.txt",
                   "C:\\data\\?.txt"},
        ResultCase{"OneOfSeveralWithoutAGbkForm", std::vector<std::wstring>{L"C:\\data", L"a.txt", L"😀.txt"}, "",
                   "C:\\data\\a.txt\r\nC:\\data\\??.txt"}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// The name chosen stands beside the "?"-marked text handed over, for the
// file to be read by it; a name chosen again replaces it.
TEST_F(WindowsDialogs, ANameWithoutAGbkFormIsKeptBesideItsText) {
  CommonDialog dialog;
  g_answer = std::vector<std::wstring>{L"C:\\data\\한.txt"};
  EXPECT_EQ(dialog.OpenFile(), "C:\\data\\?.txt");
  EXPECT_EQ(chosen_names::Find("C:\\data\\?.txt"), u"C:\\data\\한.txt");
  g_answer = std::vector<std::wstring>{L"C:\\data", L"😀.txt", L"b.txt"};
  EXPECT_EQ(dialog.OpenFiles(), "C:\\data\\??.txt\r\nC:\\data\\b.txt");
  EXPECT_EQ(chosen_names::Find("C:\\data\\??.txt"), u"C:\\data\\😀.txt");
  g_answer = std::vector<std::wstring>{L"C:\\data\\?.txt"};  // a name that is the text itself
  EXPECT_EQ(dialog.OpenFile(), "C:\\data\\?.txt");
  EXPECT_EQ(chosen_names::Find("C:\\data\\?.txt"), u"C:\\data\\?.txt");
}

TEST_F(WindowsDialogs, AChoiceTooLongForTheBufferIsNone) {
  CommonDialog dialog;
  // Too long for Windows' 255 units.
  g_answer = std::vector<std::wstring>{L"C:\\" + std::wstring(260, L'n')};
  EXPECT_EQ(dialog.OpenFile(), "");
  // 200 units fit Windows' buffer, but their 400 GBK bytes do not fit the 255 of the Part's.
  g_answer = std::vector<std::wstring>{L"C:\\" + std::wstring(200, L'中')};
  EXPECT_EQ(dialog.OpenFile(), "");
  g_answer = std::vector<std::wstring>{L"C:\\" + std::wstring(120, L'中')};
  Text fits = "C:\\";
  for (int i = 0; i < 120; ++i) fits += "\xD6\xD0";
  EXPECT_EQ(dialog.OpenFile(), fits);
}

TEST_F(WindowsDialogs, AFontChoiceComesBackInGbk) {
  const Text songTi = "\xCB\xCE\xCC\xE5";  // 宋体
  g_font = ChosenFont{L"黑体", 140, FW_BOLD, true};
  const FontInfo font = CommonDialog().PickFont(songTi, 12, 0x00123456, false, false, false, true);
  ASSERT_EQ(g_fontsGiven.size(), 1u);
  EXPECT_STREQ(g_fontsGiven.back().lfFaceName, L"宋体");
  EXPECT_EQ(g_fontsGiven.back().lfUnderline, 1);
  EXPECT_EQ(g_fontRecords.back().rgbColors, 0x00123456u);
  EXPECT_EQ(g_fontRecords.back().nSizeMin, 8);
  EXPECT_EQ(g_fontRecords.back().nSizeMax, 72);
  EXPECT_EQ(font.m_faceName, "\xBA\xDA\xCC\xE5");  // 黑体
  EXPECT_EQ(font.m_size, 14);
  EXPECT_EQ(font.m_bold, 1);
  EXPECT_EQ(font.m_italic, 1);

  // A face without a GBK form is no choice: the starting value.
  g_font = ChosenFont{L"맑은 고딕", 100};
  const FontInfo none = CommonDialog().PickFont(songTi, 12);
  EXPECT_EQ(none.m_faceName, songTi);
  EXPECT_EQ(none.m_size, 9);
}

}  // namespace
