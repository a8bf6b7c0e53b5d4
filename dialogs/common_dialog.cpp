/*
 * Wraps the system's file and font dialogs. Each public method fills a request record from its
 * optional arguments, shows the dialog owned by the active window, and turns the filled buffer
 * back into Text. OpenFile and SaveFile share AskForOneFile and differ only in dialog function,
 * caption and option bits. OpenFiles rebuilds full paths from the multi-select buffer, and
 * PickFont converts points to a logical height and back. Text that may hold two-byte characters is
 * walked by characters, never by single bytes.
 */
#include "dialogs/common_dialog.h"

#include <cstring>
#include <vector>

#include "platform/dialogs/commdlg.h"
#include "platform/core/kernel_calls.h"
#include "platform/gui/screen.h"

namespace {

constexpr DWORD kFileBufferSize = 255;
constexpr DWORD kFilesBufferSize = 4096;
constexpr DWORD kOpenFilesFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR;
constexpr DWORD kPickFontFlags =
    CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE | CF_FORCEFONTEXIST;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 72;

bool IsTrue(const std::optional<bool>& flag) { return flag.value_or(false); }

// The text as far as a scan reaches: up to its NUL, whole characters only.
Text Scanned(const Text& text, std::size_t limit = Text::npos) {
  std::size_t end = 0;
  while (std::size_t n = text::CharLength(text, end)) {
    if (end + n > limit) break;
    end += n;
  }
  return text.substr(0, end);
}

// "A|P|B|Q" -> A NUL P NUL B NUL Q NUL NUL. Steps by characters, so the
// second byte of a two-byte character is never taken for a "|".
Text FilterBuffer(const std::optional<Text>& filter) {
  Text buffer = Scanned(filter.value_or(Text()));
  for (std::size_t i = 0; std::size_t n = text::CharLength(buffer, i); i += n) {
    if (buffer[i] == '|') buffer[i] = '\0';
  }
  // Two NULs end the list of pairs. For example, "Text|*.txt" becomes Text NUL *.txt NUL NUL.
  buffer.append(2, '\0');
  return buffer;
}

// The text before the first NUL within size bytes, or all size bytes when there is none, so a
// buffer filled to its end is not read past.
Text UpToNul(const char* buffer, std::size_t size) {
  const void* nul = std::memchr(buffer, '\0', size);
  return Text(buffer, nul ? static_cast<const char*>(nul) - buffer : size);
}

// A root folder ("C:\\", "/") ends in the separator already. Looked at by
// characters: a two-byte character may end in the byte of a backslash.
bool EndsInSeparator(const Text& folder) {
  std::size_t last = Text::npos;
  // last keeps the start of the final character only when that character is one byte long. For
  // example, "C:\\" gives last 2, while a final two-byte character gives npos and so counts as no
  // separator.
  for (std::size_t i = 0; std::size_t n = text::CharLength(folder, i); i += n) last = n == 1 ? i : Text::npos;
  return last != Text::npos && folder[last] == commdlg::kPathSeparator;
}

// An omitted text becomes a null pointer, which leaves that dialog field unset.
const char* OrNull(const std::optional<Text>& text) { return text ? text->c_str() : nullptr; }

using DialogFunction = BOOL (*)(OPENFILENAMEA*);

DialogFunction OpenFunction(const std::optional<bool>& preview) {
  return IsTrue(preview) ? GetOpenFileNamePreview : GetOpenFileNameA;
}

DialogFunction SaveFunction(const std::optional<bool>& preview) {
  return IsTrue(preview) ? GetSaveFileNamePreviewA : GetSaveFileNameA;
}

// OpenFile and SaveFile: one name, in the 255-byte buffer.
Text AskForOneFile(DialogFunction show, const char* ownCaption, const std::optional<Text>& title,
                   const std::optional<Text>& defaultFileName, const std::optional<Text>& filter,
                   const std::optional<Text>& initialFolder, const std::optional<Text>& defaultExtension,
                   DWORD optionBits) {
  // The record points into filterBuffer, file and caption, so all three must live until show
  // returns.
  Text filterBuffer = FilterBuffer(filter);
  std::vector<char> file(kFileBufferSize, '\0');
  // A default name that cannot fit with its NUL is left out: the name box
  // starts empty rather than with a cut, different name.
  Text name = Scanned(defaultFileName.value_or(Text()));
  if (name.size() < kFileBufferSize) lstrcpyA(file.data(), name.c_str());
  // Kept in the file-title member, which with no size is neither shown nor written.
  Text caption = ownCaption;

  OPENFILENAMEA record{};
  // The size of the shorter, older record layout is given, so only fields up to that size are
  // read.
  record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  record.hwndOwner = GetActiveWindow();
  record.lpstrFilter = filterBuffer.data();
  record.lpstrFile = file.data();
  record.nMaxFile = kFileBufferSize;
  record.lpstrFileTitle = caption.data();
  record.nMaxFileTitle = 0;
  record.lpstrInitialDir = OrNull(initialFolder);
  record.lpstrTitle = OrNull(title);
  record.lpstrDefExt = OrNull(defaultExtension);
  record.Flags = OFN_EXPLORER | optionBits;

  // On cancel or failure the buffer is not read and the empty text is returned.
  if (!show(&record)) return {};
  return UpToNul(file.data(), file.size());
}

// Folder and names, as the multi-select dialog lists them, split at NULs.
std::vector<Text> SplitAtNuls(const Text& selection) {
  // The first piece starts empty so that the leading bytes go to the folder. Each NUL starts a new
  // piece.
  std::vector<Text> pieces(1);
  for (std::size_t i = 0; i < selection.size();) {
    if (selection[i] == '\0') {
      pieces.emplace_back();
      ++i;
      continue;
    }
    // A lead byte takes its next byte only when that byte is not a NUL, so a NUL always splits,
    // even right after a lead byte.
    std::size_t n = text::IsLeadByte(static_cast<unsigned char>(selection[i])) && i + 1 < selection.size() &&
                            selection[i + 1] != '\0'
                        ? 2
                        : 1;
    pieces.back().append(selection, i, n);
    i += n;
  }
  return pieces;
}

// The deleter frees the block on every return from PickFont; a null block from a failed allocation
// is never passed to it.
struct GlobalFreer {
  void operator()(void* block) const { GlobalFree(block); }
};
using GlobalBlock = std::unique_ptr<void, GlobalFreer>;

}  // namespace

// The object holds no state, so a fresh default object serves as the copy.
std::unique_ptr<CommonDialog> CommonDialog::Copy() const { return std::make_unique<CommonDialog>(); }

Text CommonDialog::OpenFile(std::optional<bool> preview, std::optional<Text> title,
                            std::optional<Text> defaultFileName, std::optional<Text> filter,
                            std::optional<Text> initialFolder, std::optional<Text> defaultExtension,
                            std::optional<bool> createPrompt, std::optional<bool> fileMustExist,
                            std::optional<bool> pathMustExist, std::optional<bool> noChangeDir) const {
  // Only arguments given as true add their bit; AskForOneFile adds OFN_EXPLORER.
  DWORD bits = (IsTrue(createPrompt) ? OFN_CREATEPROMPT : 0) | (IsTrue(fileMustExist) ? OFN_FILEMUSTEXIST : 0) |
               (IsTrue(pathMustExist) ? OFN_PATHMUSTEXIST : 0) | (IsTrue(noChangeDir) ? OFN_NOCHANGEDIR : 0);
  return AskForOneFile(OpenFunction(preview), "Open a file", title, defaultFileName, filter, initialFolder,
                       defaultExtension, bits);
}

Text CommonDialog::SaveFile(std::optional<bool> preview, std::optional<Text> title,
                            std::optional<Text> defaultFileName, std::optional<Text> filter,
                            std::optional<Text> initialFolder, std::optional<Text> defaultExtension,
                            std::optional<bool> overwritePrompt, std::optional<bool> pathMustExist,
                            std::optional<bool> noChangeDir) const {
  DWORD bits = (IsTrue(overwritePrompt) ? OFN_OVERWRITEPROMPT : 0) |
               (IsTrue(pathMustExist) ? OFN_PATHMUSTEXIST : 0) | (IsTrue(noChangeDir) ? OFN_NOCHANGEDIR : 0);
  return AskForOneFile(SaveFunction(preview), "Save a file", title, defaultFileName, filter, initialFolder,
                       defaultExtension, bits);
}

Text CommonDialog::OpenFiles(std::optional<bool> preview, std::optional<Text> title, std::optional<Text> filter,
                             std::optional<Text> initialFolder) const {
  commdlg::ProcessWaitingMessages();
  Text filterBuffer = FilterBuffer(filter);
  std::vector<char> files(kFilesBufferSize, '\0');

  OPENFILENAMEA record{};
  record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  record.hwndOwner = GetActiveWindow();
  record.lpstrFilter = filterBuffer.data();
  record.lpstrFile = files.data();
  record.nMaxFile = kFilesBufferSize;
  record.lpstrInitialDir = OrNull(initialFolder);
  record.lpstrTitle = OrNull(title);
  // In explorer style with multi-select, the dialog writes the folder and then each name,
  // separated by NULs and ended by two NULs.
  record.Flags = kOpenFilesFlags;
  if (!OpenFunction(preview)(&record)) return {};

  Text buffer(files.data(), files.size());
  // The selection ends at the first double NUL. If there is none, the selection is empty, and the
  // single-path branch below returns that empty text.
  std::size_t end = buffer.find(Text(2, '\0'));
  Text selection = end == Text::npos ? Text() : buffer.substr(0, end);
  // With no NUL inside, one file was chosen and the text already is its full path.
  if (selection.find('\0') == Text::npos) return selection;

  // Split at the NULs themselves: on this platform a name may hold a "|".
  std::vector<Text> pieces = SplitAtNuls(selection);
  Text folder = pieces.front();
  // For folder C:\dir with names a.txt and b.txt, the result is C:\dir, a separator, a.txt, CR LF,
  // then the same for b.txt. A root folder gets no second separator.
  if (!EndsInSeparator(folder)) folder += commdlg::kPathSeparator;
  Text paths;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    paths += folder;
    paths += pieces[i];
    if (i + 1 < pieces.size()) paths += "\r\n";
    commdlg::ProcessWaitingMessages();
  }
  return paths;
}

FontInfo CommonDialog::PickFont(std::optional<Text> faceName, std::optional<int> size, std::optional<int> color,
                                std::optional<bool> bold, std::optional<bool> italic,
                                std::optional<bool> strikeOut, std::optional<bool> underline) const {
  FontInfo result;

  LOGFONTA font{};
  // A longer face name is cut to what the record holds, at a character's end.
  Text face = Scanned(faceName.value_or(Text()), LF_FACESIZE - 1);
  lstrcpyA(font.lfFaceName, face.c_str());
  HDC screen = GetDC(nullptr);
  int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A negative height asks for the character height in pixels. For example, size 12 at 96 dots per
  // inch gives -MulDiv(12, 96, 72) = -16.
  font.lfHeight = -MulDiv(size.value_or(0), dotsPerInch, 72);
  font.lfWeight = IsTrue(bold) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = IsTrue(italic) ? 1 : 0;
  font.lfStrikeOut = IsTrue(strikeOut) ? 1 : 0;
  font.lfUnderline = IsTrue(underline) ? 1 : 0;
  font.lfCharSet = DEFAULT_CHARSET;

  // The face record reaches ChooseFontA through this zeroed global block, copied in before the
  // call and out after it.
  GlobalBlock block(GlobalAlloc(GMEM_ZEROINIT, sizeof(LOGFONTA)));
  if (!block) return result;
  RtlMoveMemory(block.get(), &font, sizeof font);

  CHOOSEFONTA choose{};
  choose.lStructSize = CHOOSEFONT_SIZE;
  choose.hwndOwner = GetActiveWindow();
  choose.lpLogFont = static_cast<LOGFONTA*>(block.get());
  choose.Flags = kPickFontFlags;
  // The color is a 0x00BBGGRR value that presets the dialog's color choice, which CF_EFFECTS
  // shows.
  choose.rgbColors = static_cast<COLORREF>(color.value_or(0));
  // With CF_LIMITSIZE the dialog offers only sizes from 8 to 72 points.
  choose.nSizeMin = kSmallestSize;
  choose.nSizeMax = kLargestSize;

  if (ChooseFontA(&choose)) {
    RtlMoveMemory(&font, block.get(), sizeof font);
    result.m_faceName = UpToNul(font.lfFaceName, sizeof font.lfFaceName);
    // iPointSize is in tenths of a point. For example, 125 gives 12, and the fraction is dropped.
    result.m_size = choose.iPointSize / 10;
    // Each effect counts as set only when its byte is exactly 1, and bold only at the exact
    // FW_BOLD weight.
    result.m_italic = font.lfItalic == 1;
    result.m_underline = font.lfUnderline == 1;
    result.m_strikeOut = font.lfStrikeOut == 1;
    result.m_bold = font.lfWeight == FW_BOLD;
    result.m_angle = font.lfEscapement;
  }
  // When the dialog is cancelled, the FontInfo keeps its default values.
  return result;
}
