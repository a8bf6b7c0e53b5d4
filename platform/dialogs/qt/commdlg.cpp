/*
 * Implements the Windows common dialog calls over Qt. RunFileDialog and ChooseFontA check the
 * caller's record. They take an answer from a test answerer when one is set, or else from a Qt
 * dialog requested on the window thread. The answer is then checked and written back into the
 * record in the layout Windows uses. Texts cross between GBK in the records and UTF-16 in the
 * dialogs, and a chosen file name without a GBK form is remembered beside its marked GBK form.
 */
#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/commdlg_testing.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/chosen_names.h"
#include "platform/core/codepage.h"
#include "platform/dialogs/qt/dialog_file_qt.h"
#include "platform/dialogs/qt/dialog_font_qt.h"
#include "platform/core/kernel_calls.h"
#include "platform/gui/screen.h"
#include "platform/gui/window_thread.h"

namespace {

using commdlg::testing::DialogKind;
using commdlg::testing::FontChoice;

// ---- file dialogs ----

// The record's texts: up to their NUL, a buffer read no further than its size.
Text BoundedText(const char* buffer, std::size_t size) {
  // A null buffer reads as empty. With no NUL in the first size bytes, all size bytes are taken,
  // so an unterminated name box is never read past nMaxFile.
  if (!buffer) return {};
  const void* nul = std::memchr(buffer, '\0', size);
  return Text(buffer, nul ? static_cast<const char*>(nul) - buffer : size);
}

// "description NUL pattern NUL ... NUL NUL" as its pieces.
std::vector<Text> DoubleNulList(const char* list) {
  std::vector<Text> pieces;
  if (!list) return pieces;
  // An empty piece ends the list, so "Text\0*.txt\0\0" gives {"Text", "*.txt"}; each step skips
  // the piece and its NUL.
  while (*list) {
    pieces.emplace_back(list);
    list += pieces.back().size() + 1;
  }
  return pieces;
}

// Offset of the last "/" of a path, stepping by characters; npos for none.
std::size_t LastSeparator(const Text& path) {
  std::size_t last = Text::npos;
  // Only bytes that start a character are compared, so a byte inside a two-byte character is never
  // taken for a separator; the walk ends where CharLength gives 0.
  for (std::size_t i = 0; std::size_t n = text::CharLength(path, i); i += n) {
    if (path[i] == '/') last = i;
  }
  return last;
}

Text FolderOf(const Text& path) {
  // "/d/a.txt" gives "/d", "/a.txt" gives "/" and a bare "a.txt" gives an empty folder.
  std::size_t at = LastSeparator(path);
  if (at == Text::npos) return {};
  return at == 0 ? Text("/") : path.substr(0, at);
}

Text NameOf(const Text& path) {
  std::size_t at = LastSeparator(path);
  return at == Text::npos ? path : path.substr(at + 1);
}

bool IsWholePath(const Text& path) {
  // A path ending in "/" or holding an embedded NUL is refused, since it could not be written back
  // as a NUL-terminated name.
  return path.find('\0') == Text::npos && !NameOf(path).empty();
}

WORD ExtensionOffset(const Text& path, std::size_t nameOffset) {
  std::size_t dot = Text::npos;
  for (std::size_t i = nameOffset; std::size_t n = text::CharLength(path, i); i += n) {
    if (path[i] == '.') dot = i;
  }
  // Gives the offset just past the name's last dot, or the path's length (its NUL) when the name
  // has no dot: for "/d/a.tar.gz" with the name at 3, this is 9.
  return static_cast<WORD>(dot == Text::npos ? path.size() : dot + 1);
}

// One file: its path and NUL (a second NUL in a multi-select answer).
bool WriteOnePath(OPENFILENAMEA& record, const Text& path, bool multiSelect) {
  // Counts the path, its NUL and, for multi-select, a second NUL: "/d/a.txt" needs 9 or 10 bytes.
  // The 0xFFFF bound keeps both offsets inside a WORD.
  std::size_t needed = path.size() + (multiSelect ? 2 : 1);
  if (needed > record.nMaxFile || needed > 0xFFFF) return false;
  std::memcpy(record.lpstrFile, path.data(), path.size());
  std::memset(record.lpstrFile + path.size(), 0, needed - path.size());
  std::size_t nameOffset = path.size() - NameOf(path).size();
  record.nFileOffset = static_cast<WORD>(nameOffset);
  record.nFileExtension = ExtensionOffset(path, nameOffset);
  Text name = NameOf(path);
  // The bare name goes to lpstrFileTitle only when it fits with its NUL; otherwise that buffer is
  // left as it was.
  if (record.lpstrFileTitle && name.size() < record.nMaxFileTitle) {
    std::memcpy(record.lpstrFileTitle, name.c_str(), name.size() + 1);
  }
  return true;
}

// Several files of one folder: folder NUL name NUL ... NUL NUL.
bool WriteSeveralPaths(OPENFILENAMEA& record, const std::vector<Text>& paths) {
  Text folder = FolderOf(paths.front());
  // A relative answer has no folder to list the names under, so it fails.
  if (folder.empty()) return false;
  Text list = folder;
  list += '\0';
  for (const Text& path : paths) {
    if (FolderOf(path) != folder) return false;  // a dialog lists one folder
    list += NameOf(path);
    list += '\0';
  }
  list += '\0';
  // For "/d/a" and "/d/b" the list is "/d\0a\0b\0\0", 8 bytes, and nFileOffset is 3, where the
  // first name starts. Nothing is copied unless the whole list fits.
  if (list.size() > record.nMaxFile || list.size() > 0xFFFF) return false;
  std::memcpy(record.lpstrFile, list.data(), list.size());
  record.nFileOffset = static_cast<WORD>(folder.size() + 1);
  record.nFileExtension = 0;
  return true;
}

void ChangeDirectoryTo(const Text& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  // The GBK folder goes back through UTF-16 to a UTF-8 path; a failed change is ignored and the
  // dialog still succeeds.
  std::filesystem::current_path(std::filesystem::path(Utf16ToUtf8(GbkToUtf16(folder))), ignored);
}

bool IsMultiSelect(const OPENFILENAMEA& record, DialogKind kind) {
  bool open = kind == DialogKind::Open || kind == DialogKind::OpenPreview;
  // Save dialogs never return several files, whatever the flags say.
  return open && (record.Flags & OFN_ALLOWMULTISELECT);
}

dialog_file_qt::Setup FileSetup(const OPENFILENAMEA& record, DialogKind kind) {
  dialog_file_qt::Setup setup;
  setup.owner = record.hwndOwner;
  setup.save = kind == DialogKind::Save || kind == DialogKind::SavePreview;
  setup.preview = kind == DialogKind::OpenPreview || kind == DialogKind::SavePreview;
  setup.multiSelect = IsMultiSelect(record, kind);
  setup.fileMustExist = record.Flags & OFN_FILEMUSTEXIST;
  setup.pathMustExist = record.Flags & OFN_PATHMUSTEXIST;
  setup.createPrompt = record.Flags & OFN_CREATEPROMPT;
  setup.overwritePrompt = record.Flags & OFN_OVERWRITEPROMPT;
  if (record.lpstrTitle) setup.title = GbkToUtf16(record.lpstrTitle);
  if (record.lpstrInitialDir) setup.initialFolder = GbkToUtf16(record.lpstrInitialDir);
  // The name box starts with whatever the caller left in lpstrFile, read no further than nMaxFile.
  setup.defaultName = GbkToUtf16(BoundedText(record.lpstrFile, record.nMaxFile));
  std::vector<Text> pieces = DoubleNulList(record.lpstrFilter);
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {  // a description without patterns is dropped
    setup.filters.emplace_back(GbkToUtf16(pieces[i]), GbkToUtf16(pieces[i + 1]));
  }
  // The record counts filters from 1, with 0 meaning the first; the dialog counts from 0, so both
  // 0 and 1 give 0.
  setup.filterIndex = record.nFilterIndex > 0 ? record.nFilterIndex - 1 : 0;
  if (record.lpstrDefExt) setup.defaultExtension = GbkToUtf16(record.lpstrDefExt);
  return setup;
}

std::optional<std::vector<Text>> ShowFileDialog(OPENFILENAMEA& record, DialogKind kind) {
  dialog_file_qt::Setup setup = FileSetup(record, kind);
  // setup is captured by reference, so it must stay alive until dialog_file_qt::Open has read it.
  std::optional<std::optional<dialog_file_qt::Answer>> answer =
      window_thread::Request<std::optional<dialog_file_qt::Answer>>(
          [&setup](auto answered) { dialog_file_qt::Open(setup, std::move(answered)); });
  // An empty result at either level counts as a cancel.
  if (!answer || !*answer) return std::nullopt;
  const dialog_file_qt::Answer& chosen = **answer;
  // Written back 1-based, and only when the record listed filters.
  if (!setup.filters.empty()) record.nFilterIndex = static_cast<DWORD>(chosen.filterIndex + 1);
  std::vector<Text> paths;
  for (const std::u16string& path : chosen.paths) {
    // A name without a GBK form comes back "?"-marked: the name chosen is
    // kept beside it, and a file read by it opens that name.
    Text gbk = Utf16ToGbk(path);
    chosen_names::Remember(gbk, path);
    paths.push_back(std::move(gbk));
  }
  return paths;
}

BOOL RunFileDialog(OPENFILENAMEA* record, DialogKind kind) {
  // Only the version-4 record size is accepted, and lpstrFile must be a buffer of at least one
  // byte.
  if (!record || record->lStructSize != OPENFILENAME_SIZE_VERSION_400A || !record->lpstrFile ||
      record->nMaxFile == 0) {
    return FALSE;
  }
  std::optional<std::vector<Text>> paths;
  if (commdlg::testing::FileAnswerer answerer = commdlg::testing::FileDialogPerson().Get()) {
    // A test answerer replaces the dialog entirely: its paths are used as given, without
    // ShowFileDialog's GBK conversion or name remembering.
    paths = answerer(*record, kind);
  } else {
    paths = ShowFileDialog(*record, kind);
  }
  // Every path must be whole before anything is written, so a refused answer leaves lpstrFile
  // unchanged.
  if (!paths || paths->empty()) return FALSE;
  for (const Text& path : *paths) {
    if (!IsWholePath(path)) return FALSE;
  }
  bool multiSelect = IsMultiSelect(*record, kind);
  // Several paths without multi-select are refused. A single path under multi-select is still
  // written in the single form, with a double NUL.
  if (!multiSelect && paths->size() != 1) return FALSE;
  bool written = paths->size() == 1 ? WriteOnePath(*record, paths->front(), multiSelect)
                                    : WriteSeveralPaths(*record, *paths);
  if (!written) return FALSE;
  // The current folder moves to the first path's folder only after the record is written, and not
  // at all with OFN_NOCHANGEDIR.
  if (!(record->Flags & OFN_NOCHANGEDIR)) ChangeDirectoryTo(FolderOf(paths->front()));
  return TRUE;
}

// ---- font dialog ----

// At most LF_FACESIZE - 1 bytes, never half a character.
void StoreFaceName(LOGFONTA& font, const Text& name) {
  // Each character is taken whole while the total stays within 31 bytes: 30 bytes followed by a
  // two-byte character stop at 30.
  std::size_t length = 0;
  while (std::size_t n = text::CharLength(name, length)) {
    if (length + n > LF_FACESIZE - 1) break;
    length += n;
  }
  // The array is cleared first, so the name always ends in a NUL and no earlier bytes remain.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, name.data(), length);
}

int ScreenLogPixelsY() {
  // The screen's vertical dots per inch, through which every conversion between points and
  // lfHeight here passes.
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

std::optional<FontChoice> ShowFontDialog(const CHOOSEFONTA& record) {
  dialog_font_qt::Setup setup;
  setup.owner = record.hwndOwner;
  if (record.Flags & CF_INITTOLOGFONTSTRUCT) {
    const LOGFONTA& font = *record.lpLogFont;
    setup.faceName = GbkToUtf16(BoundedText(font.lfFaceName, sizeof font.lfFaceName));
    int dpi = ScreenLogPixelsY();
    // lfHeight -16 at 96 dpi gives 16 × 72 / 96 = 12 points. A positive height is read the same
    // way, and a zero height or no dpi leaves the size to the dialog.
    if (font.lfHeight != 0 && dpi > 0) setup.pointSize = std::abs(font.lfHeight) * 72.0 / dpi;
    setup.weight = font.lfWeight;
    setup.italic = font.lfItalic != 0;
    setup.underline = font.lfUnderline != 0;
    setup.strikeOut = font.lfStrikeOut != 0;
  }
  if (record.Flags & CF_LIMITSIZE) {
    // Passed on in whole points, the unit the record gives them in.
    setup.minSize = record.nSizeMin;
    setup.maxSize = record.nSizeMax;
  }
  std::optional<std::optional<dialog_font_qt::Answer>> shown =
      window_thread::Request<std::optional<dialog_font_qt::Answer>>(
          [&setup](auto answered) { dialog_font_qt::Open(setup, std::move(answered)); });
  if (!shown || !*shown) return std::nullopt;
  const dialog_font_qt::Answer* answer = &**shown;
  FontChoice choice;
  choice.faceName = Utf16ToGbk(answer->faceName);
  // Qt's points become tenths of a point, rounded: 10.5 points gives 105.
  choice.pointSize = static_cast<int>(std::lround(answer->pointSize * 10));
  choice.weight = answer->weight;
  choice.italic = answer->italic;
  choice.underline = answer->underline;
  choice.strikeOut = answer->strikeOut;
  // The dialog has no colour box and no angle to change them.
  choice.color = record.rgbColors;
  choice.escapement = record.lpLogFont->lfEscapement;
  return choice;
}

bool FitsLimits(const CHOOSEFONTA& record, int pointSize) {
  if (!(record.Flags & CF_LIMITSIZE)) return true;
  // The limits are whole points and pointSize is in tenths, hence the factor of ten: limits 8 and
  // 72 accept 80 to 720. A maximum of 0 or less sets no upper bound.
  return pointSize >= record.nSizeMin * 10 && (record.nSizeMax <= 0 || pointSize <= record.nSizeMax * 10);
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* record) { return RunFileDialog(record, DialogKind::Open); }
BOOL GetSaveFileNameA(OPENFILENAMEA* record) { return RunFileDialog(record, DialogKind::Save); }
BOOL GetOpenFileNamePreview(OPENFILENAMEA* record) {
  return RunFileDialog(record, DialogKind::OpenPreview);
}
BOOL GetSaveFileNamePreviewA(OPENFILENAMEA* record) {
  return RunFileDialog(record, DialogKind::SavePreview);
}

BOOL ChooseFontA(CHOOSEFONTA* record) {
  // The record must have the size this platform declares and a LOGFONTA to read and fill.
  if (!record || record->lStructSize != CHOOSEFONT_SIZE || !record->lpLogFont) return FALSE;
  std::optional<FontChoice> choice;
  if (commdlg::testing::FontAnswerer answerer = commdlg::testing::FontDialogPerson().Get()) {
    choice = answerer(*record);
  } else {
    choice = ShowFontDialog(*record);
  }
  // A cancel, a size of zero or less, or a size outside the limits fails before the LOGFONTA is
  // touched.
  if (!choice || choice->pointSize <= 0 || !FitsLimits(*record, choice->pointSize)) return FALSE;

  LOGFONTA& font = *record->lpLogFont;
  StoreFaceName(font, choice->faceName);
  // Tenths of a point go back to a negative character height in pixels: 120 at 96 dpi gives
  // -MulDiv(120, 96, 720) = -16.
  font.lfHeight = -MulDiv(choice->pointSize, ScreenLogPixelsY(), 720);
  font.lfWidth = 0;
  font.lfWeight = choice->weight;
  font.lfEscapement = choice->escapement;
  font.lfItalic = choice->italic ? 1 : 0;
  font.lfUnderline = choice->underline ? 1 : 0;
  font.lfStrikeOut = choice->strikeOut ? 1 : 0;
  record->iPointSize = choice->pointSize;
  // The colour is written back only when the caller asked for effects.
  if (record->Flags & CF_EFFECTS) record->rgbColors = choice->color;
  return TRUE;
}

namespace commdlg {

// Runs the events already waiting for this thread's Qt event loop and returns without waiting for
// more.
void ProcessWaitingMessages() { QCoreApplication::processEvents(); }

namespace testing {

Overridable<FileAnswerer>& FileDialogPerson() {
  // Created on first use and shared by every caller in the process.
  static Overridable<FileAnswerer> person;
  return person;
}

Overridable<FontAnswerer>& FontDialogPerson() {
  static Overridable<FontAnswerer> person;
  return person;
}

}  // namespace testing
}  // namespace commdlg
