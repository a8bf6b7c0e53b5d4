// The file dialog functions themselves: which records they take and how
// they write an answer back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gui/window_thread.h"
#include "seam_helpers.h"

namespace {

using namespace std::string_literals;

// Wraps an OPENFILENAMEA around a zero-filled buffer of size bytes, with the version-4.00 size.
// OFN_EXPLORER and OFN_NOCHANGEDIR are always set, and tests add their own flags.
struct Record {
  explicit Record(DWORD flags, DWORD size = 255) : file(size, '\0') {
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.lpstrFile = file.data();
    record.nMaxFile = size;
    record.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | flags;
  }
  // Returns the whole buffer, NULs included, so tests can check bytes written past the first NUL.
  std::string Buffer() const { return std::string(file.data(), file.size()); }

  std::vector<char> file;
  OPENFILENAMEA record{};
};

TEST(FileFunctions, RefuseARecordOfAnotherSizeWithoutAsking) {
  // FileAnswer supplies the paths a dialog would return and records each request in Seen(), so an
  // empty Seen() shows that nothing was asked.
  FileAnswer answer({{"/a"}});
  Record bad(0);
  // Any lStructSize other than the accepted size is refused, as are a null record and a null
  // lpstrFile.
  bad.record.lStructSize = 88;
  EXPECT_EQ(GetOpenFileNameA(&bad.record), FALSE);
  EXPECT_EQ(GetOpenFileNameA(nullptr), FALSE);
  Record noBuffer(0);
  noBuffer.record.lpstrFile = nullptr;
  EXPECT_EQ(GetSaveFileNameA(&noBuffer.record), FALSE);
  EXPECT_TRUE(answer.Seen().empty());
}

TEST(FileFunctions, EachReportsItsKind) {
  FileAnswer answer({{"/a"}});
  Record r(0);
  GetOpenFileNameA(&r.record);
  GetSaveFileNameA(&r.record);
  GetOpenFileNamePreview(&r.record);
  GetSaveFileNamePreviewA(&r.record);
  ASSERT_EQ(answer.Seen().size(), 4u);
  EXPECT_EQ(answer.Seen()[0].kind, commdlg::testing::DialogKind::Open);
  EXPECT_EQ(answer.Seen()[1].kind, commdlg::testing::DialogKind::Save);
  EXPECT_EQ(answer.Seen()[2].kind, commdlg::testing::DialogKind::OpenPreview);
  EXPECT_EQ(answer.Seen()[3].kind, commdlg::testing::DialogKind::SavePreview);
}

TEST(FileFunctions, OnePathWithItsNameAndExtensionOffsets) {
  FileAnswer answer({{"/srv/data/page.htm"}});
  Record r(0);
  char title[16] = {};
  r.record.lpstrFileTitle = title;
  r.record.nMaxFileTitle = sizeof title;
  ASSERT_EQ(GetOpenFileNameA(&r.record), TRUE);
  EXPECT_EQ(r.Buffer().substr(0, 19), "/srv/data/page.htm\0"s);
  // nFileOffset 10 indexes page.htm after /srv/data/, and nFileExtension 15 indexes htm after the
  // dot.
  EXPECT_EQ(r.record.nFileOffset, 10);
  EXPECT_EQ(r.record.nFileExtension, 15);
  EXPECT_STREQ(title, "page.htm");
}

TEST(FileFunctions, MultiSelectListsFolderThenNames) {
  FileAnswer answer({{"/d/a.txt", "/d/b.txt"}});
  Record r(OFN_ALLOWMULTISELECT, 64);
  ASSERT_EQ(GetOpenFileNameA(&r.record), TRUE);
  // Multi-select writes the folder, then each name, each ending in NUL, with one more NUL after
  // the last. nFileOffset 3 points at the first name.
  EXPECT_EQ(r.Buffer().substr(0, 17), "/d\0a.txt\0b.txt\0\0\0"s);  // the rest of the buffer stays zero
  EXPECT_EQ(r.record.nFileOffset, 3);
}

TEST(FileFunctions, MultiSelectWithOneFileGivesItsPathAndTwoNuls) {
  FileAnswer answer({{"/d/a.txt"}});
  // A single file under multi-select comes back as its full path plus two NULs. Eight characters
  // plus two NULs fill the 10-byte buffer exactly.
  Record r(OFN_ALLOWMULTISELECT, 10);  // exactly path, NUL, NUL
  ASSERT_EQ(GetOpenFileNameA(&r.record), TRUE);
  EXPECT_EQ(r.Buffer(), "/d/a.txt\0\0"s);
}

TEST(FileFunctions, RefuseAnswersNoDialogCouldGive) {
  struct Case {
    std::vector<Text> paths;
    DWORD flags;
  };
  // Each case is an answer no real dialog could give. The call must fail and leave all 255 buffer
  // bytes zero.
  const Case cases[] = {
      {{"/d/a", "/e/b"}, OFN_ALLOWMULTISELECT},  // a dialog lists one folder
      {{"/d/a", "/d/b"}, 0},                     // several without multi-select
      {{"/d/"}, 0},                              // no name
      {{"/d/a\0b"s}, 0},
  };
  for (const Case& c : cases) {
    FileAnswer answer(c.paths);
    Record r(c.flags);
    EXPECT_EQ(GetOpenFileNameA(&r.record), FALSE) << c.paths.front();
    EXPECT_EQ(r.Buffer(), std::string(255, '\0'));
  }
}

TEST(FileFunctions, SaveIgnoresMultiSelect) {
  FileAnswer answer({{"/d/a", "/d/b"}});
  Record r(OFN_ALLOWMULTISELECT);
  // Save takes one path only, so two paths fail even with OFN_ALLOWMULTISELECT set.
  EXPECT_EQ(GetSaveFileNameA(&r.record), FALSE);
}

TEST(FileFunctions, FailWithoutAnAnswererAfterTheRuntimeEnded) {
  // No runtime to show the dialog: the function fails rather than hang.
  window_thread::Shutdown();
  Record r(0);
  EXPECT_EQ(GetOpenFileNameA(&r.record), FALSE);
  // Brings the window thread back for the tests that follow, since Shutdown above stopped it.
  window_thread::Restart();
}

}  // namespace
