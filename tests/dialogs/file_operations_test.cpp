// CommonDialog's file operations: the records they hand to the dialog
// functions and what they make of the answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

#include "dialogs/common_dialog.h"
#include "seam_helpers.h"
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace {

using namespace std::string_literals;

const Text kTitle = "\xB4\xF2\xBF\xAA\xCA\xFD\xBE\xDD\xCE\xC4\xBC\xFE";  // 打开数据文件

// One row per call shape: call makes the call, flags is the exact Flags word the record must
// carry, and kind is the dialog variant the seam reports.
struct FlagsCase {
  const char* name;
  std::function<void(const CommonDialog&)> call;
  DWORD flags;
  commdlg::testing::DialogKind kind;
};

class Flags : public testing::TestWithParam<FlagsCase> {};

// The size check stops the test before Last() is read when the call reached the seam zero times or
// more than once.
TEST_P(Flags, AreStartedAtExplorerPlusTheGivenOptions) {
  FileAnswer answer;
  GetParam().call(CommonDialog());
  ASSERT_EQ(answer.Seen().size(), 1u);
  EXPECT_EQ(answer.Last().record.Flags, GetParam().flags);
  EXPECT_EQ(answer.Last().kind, GetParam().kind);
}

// Every expected word keeps 0x80000 and adds bits for the options given. FileMustExist alone gives
// 0x81000, so it adds 0x1000. All four Open options give 0x83808, which is 0x3808 over the start.
// The overwrite prompt adds 0x2. OpenFiles adds 0x208 with nothing given. Passing false explicitly
// matches leaving an option out. The preview argument changes only the kind, never the flags.
INSTANTIATE_TEST_SUITE_P(
    Operations, Flags,
    testing::Values(
        FlagsCase{"OpenFileWithNothingGiven", [](const CommonDialog& d) { d.OpenFile(); }, 0x80000,
                  commdlg::testing::DialogKind::Open},
        FlagsCase{"OpenFileWithAllFourOptions",
                  [](const CommonDialog& d) { d.OpenFile({}, {}, {}, {}, {}, {}, true, true, true, true); }, 0x83808,
                  commdlg::testing::DialogKind::Open},
        FlagsCase{"OpenFileWithOptionsGivenFalse",
                  [](const CommonDialog& d) { d.OpenFile(false, {}, {}, {}, {}, {}, false, false, false, false); },
                  0x80000, commdlg::testing::DialogKind::Open},
        FlagsCase{"OpenFileFileMustExistAlone",
                  [](const CommonDialog& d) { d.OpenFile({}, {}, {}, {}, {}, {}, {}, true); }, 0x81000,
                  commdlg::testing::DialogKind::Open},
        FlagsCase{"OpenFileWithPreview", [](const CommonDialog& d) { d.OpenFile(true); }, 0x80000,
                  commdlg::testing::DialogKind::OpenPreview},
        FlagsCase{"SaveFileOverwritePrompt",
                  [](const CommonDialog& d) { d.SaveFile({}, {}, {}, {}, {}, {}, true); }, 0x80002,
                  commdlg::testing::DialogKind::Save},
        FlagsCase{"SaveFileOverwritePathNoChangeDir",
                  [](const CommonDialog& d) { d.SaveFile({}, {}, {}, {}, {}, {}, true, true, true); }, 0x8080A,
                  commdlg::testing::DialogKind::Save},
        FlagsCase{"SaveFileWithPreview", [](const CommonDialog& d) { d.SaveFile(true); }, 0x80000,
                  commdlg::testing::DialogKind::SavePreview},
        FlagsCase{"OpenFiles", [](const CommonDialog& d) { d.OpenFiles(); }, 0x80208, commdlg::testing::DialogKind::Open},
        FlagsCase{"OpenFilesWithPreview", [](const CommonDialog& d) { d.OpenFiles(true); }, 0x80208,
                  commdlg::testing::DialogKind::OpenPreview}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

// The call runs on its own std::thread, which owns no windows, so the record is built with a null
// owner.
TEST(OpenFileRecord, AsTheLoadCallsItFromItsWorker) {
  FileAnswer answer({{"/home/u/page.htm"}});
  Text folder = "/opt/examtext";
  Text chosen;
  std::thread worker([&] { chosen = CommonDialog().OpenFile(std::nullopt, Text(kTitle), std::nullopt, std::nullopt, folder); });
  worker.join();

  EXPECT_EQ(chosen, "/home/u/page.htm");
  const SeenRecord& seen = answer.Last();
  EXPECT_EQ(seen.record.lStructSize, 76u);
  EXPECT_EQ(seen.record.hwndOwner, nullptr);  // a thread without windows
  EXPECT_EQ(seen.record.Flags, 0x80000u);
  // An absent filter still becomes two NULs, the empty double-NUL list, never a null pointer.
  EXPECT_EQ(seen.filter, "\0\0"s);
  // Single-file calls get a 255-byte name buffer, all NULs when no default name is given.
  EXPECT_EQ(seen.record.nMaxFile, 255u);
  EXPECT_EQ(seen.file, std::string(255, '\0'));  // an empty name box
  EXPECT_EQ(seen.title, kTitle);
  EXPECT_EQ(seen.initialDir, folder);
  EXPECT_EQ(seen.defaultExtension, std::nullopt);
  EXPECT_EQ(seen.record.nFilterIndex, 0u);
  EXPECT_EQ(seen.record.lpstrCustomFilter, nullptr);
}

// Tells std::nullopt, which leaves a field null, apart from an empty Text, which is passed as an
// empty string.
TEST(OpenFileRecord, OmittedTextsStayNullWhileEmptyOnesArePassed) {
  FileAnswer answer;
  CommonDialog dialog;
  dialog.OpenFile();
  EXPECT_EQ(answer.Last().title, std::nullopt);
  EXPECT_EQ(answer.Last().initialDir, std::nullopt);
  EXPECT_EQ(answer.Last().defaultExtension, std::nullopt);
  // The own caption sits in the file-title member, with no room to be written.
  EXPECT_EQ(answer.Last().fileTitle, "Open a file");
  EXPECT_EQ(answer.Last().record.nMaxFileTitle, 0u);

  // Arguments two and five are the title and the initial folder. Both are given as empty Text
  // here, so they reach the record as empty strings rather than null.
  dialog.SaveFile({}, Text(), {}, {}, Text(), Text("txt"));
  EXPECT_EQ(answer.Last().title, "");
  EXPECT_EQ(answer.Last().initialDir, "");
  EXPECT_EQ(answer.Last().defaultExtension, "txt");
  EXPECT_EQ(answer.Last().fileTitle, "Save a file");
}

// OpenFiles takes preview, title, filter and folder only. It has no default name or extension, so
// those stay null, and it gets a 4096-byte buffer for the returned folder-and-names list.
TEST(OpenFilesRecord, HasTheLargeBufferAndNoDefaultExtension) {
  FileAnswer answer;
  CommonDialog().OpenFiles({}, Text("t"), Text("A|*.a"), Text("/srv"));
  const SeenRecord& seen = answer.Last();
  EXPECT_EQ(seen.record.nMaxFile, 4096u);
  EXPECT_EQ(seen.file, std::string(4096, '\0'));
  EXPECT_EQ(seen.title, "t");
  EXPECT_EQ(seen.initialDir, "/srv");
  EXPECT_EQ(seen.filter, "A\0*.a\0\0"s);
  EXPECT_EQ(seen.defaultExtension, std::nullopt);
  EXPECT_EQ(seen.fileTitle, std::nullopt);
}

// buffer is built with the s literal so that its embedded and closing NULs are part of the
// compared string.
struct FilterCase {
  std::optional<Text> filter;
  std::string buffer;
};

class FilterBuffer : public testing::TestWithParam<FilterCase> {};

// All three operations must turn the same filter into the same buffer. Each bar becomes a NUL and
// one more NUL closes the list, so "A|P" gives A, NUL, P, NUL, NUL.
TEST_P(FilterBuffer, IsTheDoubleNulList) {
  FileAnswer answer;
  CommonDialog dialog;
  dialog.OpenFile({}, {}, {}, GetParam().filter);
  dialog.SaveFile({}, {}, {}, GetParam().filter);
  dialog.OpenFiles({}, {}, GetParam().filter);
  ASSERT_EQ(answer.Seen().size(), 3u);
  for (const SeenRecord& seen : answer.Seen()) EXPECT_EQ(seen.filter, GetParam().buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterBuffer,
    testing::Values(FilterCase{std::nullopt, "\0\0"s}, FilterCase{Text(), "\0\0"s},
                    FilterCase{Text("A|P"), "A\0P\0\0"s},
                    FilterCase{Text("Text|*.txt;*.log|All|*.*"), "Text\0*.txt;*.log\0All\0*.*\0\0"s},
                    // The second byte of a two-byte character is no "|".
                    FilterCase{Text("\x81\x7C|*.t"), "\x81\x7C\0*.t\0\0"s}),
                         [](const auto& info) { return test_files::CaseName(info.param.filter ? "filter " + *info.param.filter : std::string("no filter"), info.index); });

// The name box holds 255 bytes, so a name fits when its length plus one NUL is at most 255. The
// 8-byte "page.htm" is followed by 247 NULs, and a 254-byte name fills the box exactly with its
// NUL.
TEST(DefaultFileName, IsCopiedIntoTheNameBoxWhenItFits) {
  FileAnswer answer;
  CommonDialog dialog;
  dialog.OpenFile({}, {}, Text("page.htm"));
  EXPECT_EQ(answer.Last().file, "page.htm" + std::string(255 - 8, '\0'));

  Text longest(254, 'n');
  dialog.SaveFile({}, {}, longest);
  EXPECT_EQ(answer.Last().file, longest + '\0');

  // One byte more would leave no room for the NUL: the box starts empty.
  dialog.SaveFile({}, {}, Text(255, 'n'));
  EXPECT_EQ(answer.Last().file, std::string(255, '\0'));
}

// answer is what the seam hands back, with nullopt meaning cancel. openFile is what the
// single-file calls must return and openFiles what OpenFiles must return.
struct ResultCase {
  const char* name;
  std::optional<std::vector<Text>> answer;
  Text openFile;
  Text openFiles;
};

class Results : public testing::TestWithParam<ResultCase> {};

TEST_P(Results, AreTheChosenPaths) {
  FileAnswer answer(GetParam().answer);
  CommonDialog dialog;
  // Single-file calls are made only for a cancel or a single path, since several paths are an
  // answer only OpenFiles can get. Both pass the no-change-directory option so that the process
  // stays where it is.
  if (!GetParam().answer || GetParam().answer->size() == 1) {
    EXPECT_EQ(dialog.OpenFile({}, {}, {}, {}, {}, {}, {}, {}, {}, true), GetParam().openFile);
    EXPECT_EQ(dialog.SaveFile({}, {}, {}, {}, {}, {}, {}, {}, true), GetParam().openFile);
  }
  EXPECT_EQ(dialog.OpenFiles(), GetParam().openFiles);
}

// OpenFiles returns full paths joined by CR LF. One path comes back alone with no separator, and a
// cancel gives the empty Text for every call. In the GBK row the second byte of a two-byte
// character equals "|" and must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Answers, Results,
    testing::Values(
        ResultCase{"Cancel", std::nullopt, "", ""},
        ResultCase{"OneFile", std::vector<Text>{"/data/a.txt"}, "/data/a.txt", "/data/a.txt"},
        ResultCase{"ThreeInAFolder", std::vector<Text>{"/data/a.txt", "/data/b.txt", "/data/c.txt"}, "",
                   "/data/a.txt\r\n/data/b.txt\r\n/data/c.txt"},
        ResultCase{"TwoInTheRoot", std::vector<Text>{"/a.txt", "/b.txt"}, "", "/a.txt\r\n/b.txt"},
        ResultCase{"GbkNames", std::vector<Text>{"/\xCC\xE2/\xD6\xD0.txt", "/\xCC\xE2/\x81\x7C.txt"}, "",
                   "/\xCC\xE2/\xD6\xD0.txt\r\n/\xCC\xE2/\x81\x7C.txt"},
        // "|" is a legal character of a name here.
        ResultCase{"NameWithABar", std::vector<Text>{"/d/a|b.txt", "/d/c.txt"}, "", "/d/a|b.txt\r\n/d/c.txt"}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST(BufferSize, AChoiceThatDoesNotFitWithItsNulFails) {
  CommonDialog dialog;
  Text fits = "/" + Text(253, 'f');  // 254 bytes and the NUL
  {
    FileAnswer answer({{fits}});
    EXPECT_EQ(dialog.OpenFile({}, {}, {}, {}, {}, {}, {}, {}, {}, true), fits);
  }
  {
    // At 255 bytes the NUL has no room, so both single-file calls fail and give the empty Text.
    FileAnswer answer({{fits + "g"}});
    EXPECT_EQ(dialog.OpenFile({}, {}, {}, {}, {}, {}, {}, {}, {}, true), "");
    EXPECT_EQ(dialog.SaveFile({}, {}, {}, {}, {}, {}, {}, {}, true), "");
  }
  // Several: folder NUL, each name NUL, the closing NUL, in 4096 bytes.
  std::vector<Text> many;
  // Each name is "/d/" plus 250 letters. The letters a to p, and later q to t, keep every name
  // distinct.
  for (int i = 0; i < 16; ++i) many.push_back("/d/" + Text(250, static_cast<char>('a' + i)));
  // 2 + 1 + 16 * 251 + 1 = 4020 bytes fit; four more names do not.
  {
    FileAnswer answer(many);
    EXPECT_NE(dialog.OpenFiles(), "");
  }
  // Twenty names need 4020 + 4 * 251 = 5024 bytes, beyond 4096, so OpenFiles gives the empty Text.
  for (int i = 0; i < 4; ++i) many.push_back("/d/" + Text(250, static_cast<char>('q' + i)));
  {
    FileAnswer answer(many);
    EXPECT_EQ(dialog.OpenFiles(), "");
  }
}

// The process's current directory moves to a chosen file's folder unless
// the call asks for no change (OpenFiles always does); a cancel leaves it.
struct DirectoryCase {
  const char* name;
  std::function<Text(const CommonDialog&)> call;
  bool chosen;  // the person picks the file (or cancels)
  // Whether the process's current directory must end up in the temporary folder rather than where
  // it started.
  bool moves;
};

// TearDown puts the current directory back so that a moving case does not change where later tests
// run. original_ is declared before folder_, so it records the directory before the temporary
// folder is made.
class CurrentDirectory : public testing::TestWithParam<DirectoryCase> {
 protected:
  void TearDown() override { std::filesystem::current_path(original_); }
  // chosen.txt is not created here; the answer only needs to name a file inside folder_.
  Text ChosenFile() const { return (folder_ / "chosen.txt").string(); }

  const std::filesystem::path original_ = std::filesystem::current_path();
  support::TemporaryFolder folder_{"current-directory"};
};

TEST_P(CurrentDirectory, MovesOnlyWhenTheCallLetsIt) {
  const DirectoryCase& c = GetParam();
  // Rows that cancel pass nullopt, so the seam answers with a cancel, and the call must then
  // return the empty Text.
  FileAnswer answer(c.chosen ? std::optional<std::vector<Text>>({ChosenFile()}) : std::nullopt);
  EXPECT_EQ(c.call(CommonDialog()), c.chosen ? ChosenFile() : Text());
  EXPECT_EQ(std::filesystem::current_path(), c.moves ? folder_.Path() : original_);
}

// Only plain OpenFile and SaveFile with a pick move the directory. The no-change option, OpenFiles
// and a cancel all keep it.
const DirectoryCase kDirectoryCases[] = {
    {"OpenFile", [](const CommonDialog& d) { return d.OpenFile(); }, true, true},
    {"SaveFile", [](const CommonDialog& d) { return d.SaveFile(); }, true, true},
    {"OpenFileWithNoChangeDir", [](const CommonDialog& d) { return d.OpenFile({}, {}, {}, {}, {}, {}, {}, {}, {}, true); },
     true, false},
    {"SaveFileWithNoChangeDir", [](const CommonDialog& d) { return d.SaveFile({}, {}, {}, {}, {}, {}, {}, {}, true); },
     true, false},
    {"OpenFiles", [](const CommonDialog& d) { return d.OpenFiles(); }, true, false},
    {"SaveFileCancelled", [](const CommonDialog& d) { return d.SaveFile(); }, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CurrentDirectory, testing::ValuesIn(kDirectoryCases),
                         [](const testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

}  // namespace
