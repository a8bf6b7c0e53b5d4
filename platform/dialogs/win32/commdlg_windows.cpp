#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/win32/commdlg_windows_testing.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "platform/core/chosen_names.h"
#include "platform/core/codepage.h"
#include "platform/core/system_library.h"
#include "platform/core/text.h"
#include "platform/gui/gui_runtime.h"

// The Parts call the dialogs by their A names, with GBK records. Passing
// those records to the A calls would let Windows read them in the system's
// ANSI code page, which is GBK only under a Chinese locale: elsewhere every
// title and file name is garbled, and a chosen name outside that code page
// comes back as a look-alike. So each A call here hands Windows the W form
// of its record, converted with code page 936 explicitly, and converts what
// comes back the same way: the bytes the Parts see are those of GBK on any
// Windows.

namespace commdlg {

void ProcessWaitingMessages() { gui::ProcessPendingMessages(); }

}  // namespace commdlg

namespace {

using commdlg::testing::WideDialogs;

// A GBK text (up to its NUL) as Windows' UTF-16; none for none.
std::optional<std::wstring> Wide(const char* gbk) {
  if (!gbk) return std::nullopt;
  return GbkToWide(gbk);
}
const wchar_t* OrNull(const std::optional<std::wstring>& text) { return text ? text->c_str() : nullptr; }

// A list of texts each ended by a NUL, the last by two (a filter).
std::optional<std::wstring> WideList(const char* gbk) {
  if (!gbk) return std::nullopt;
  std::wstring list;
  for (const char* piece = gbk; *piece; piece += std::char_traits<char>::length(piece) + 1) {
    list += GbkToWide(piece);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

// What Windows wrote into a name buffer: one text, or with multiple
// selection a folder and names, each ended by a NUL; as GBK with the same
// NULs. A piece without a GBK form comes back "?"-marked: each path chosen
// is kept beside its GBK text (as the program joins a folder and a name),
// and a file read by that text opens the path chosen.
std::optional<std::string> GbkNames(const std::wstring& buffer, bool several) {
  std::string names;
  std::vector<std::pair<std::string, std::wstring>> pieces;
  std::size_t at = 0;
  do {
    const std::size_t end = std::min(buffer.find(L'\0', at), buffer.size());
    if (end == at) break;
    const std::wstring wide = buffer.substr(at, end - at);
    pieces.emplace_back(WideToGbk(wide), wide);
    names += pieces.back().first;
    names += '\0';
    at = end + 1;
  } while (several && at < buffer.size());
  if (several) names += '\0';
  if (pieces.size() == 1) {
    chosen_names::Remember(pieces[0].first, std::u16string(FromWchar(pieces[0].second)));
  } else {
    const auto& [folderGbk, folder] = pieces.front();
    const bool separated = !folder.empty() && folder.back() == L'\\';
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      const std::wstring path = folder + (separated ? L"" : L"\\") + pieces[k].second;
      chosen_names::Remember(folderGbk + (separated ? "" : "\\") + pieces[k].first, std::u16string(FromWchar(path)));
    }
  }
  return names;
}

// Where the name starts in a path (after its last separator, read by
// characters) and where its extension starts (after the last dot of the
// name; 0 without one), in bytes, as Windows gives them.
void FillOffsets(OPENFILENAMEA& record, const std::string& path, bool several) {
  std::size_t nameStart = 0;
  if (several && path.find('\0') < path.size() && path[path.find('\0') + 1] != '\0') {
    nameStart = path.find('\0') + 1;  // the first name after the folder
  } else {
    for (std::size_t i = 0; std::size_t n = text::CharLength(path, i); i += n) {
      if (n == 1 && (path[i] == '\\' || path[i] == '/' || path[i] == ':')) nameStart = i + 1;
    }
  }
  std::size_t extension = 0;
  const std::size_t nameEnd = path.find('\0', nameStart);
  for (std::size_t i = nameStart; i < nameEnd;) {
    const std::size_t n = text::CharLength(path, i);
    if (n == 0) break;
    if (n == 1 && path[i] == '.') extension = i + 1;
    i += n;
  }
  record.nFileOffset = static_cast<WORD>(std::min<std::size_t>(nameStart, 0xFFFF));
  record.nFileExtension = static_cast<WORD>(std::min<std::size_t>(extension, 0xFFFF));
}

// Wine shows no dialog any more after 64 threads have each shown one, and
// every load's worker is a thread of its own: a dialog asked for by a
// thread without windows (a worker) is shown by one thread of this layer
// instead, made on first use and kept, which has no windows either, so the
// dialog stays ownerless; the asking thread waits for it. A thread with
// windows shows its dialog itself, owned by its window.
class DialogThread {
 public:
  BOOL Show(const std::function<BOOL()>& show) {
    Task task{&show};
    {
      std::lock_guard lock(m_mutex);
      if (!m_started) {
        std::thread(&DialogThread::Run, this).detach();  // lives as long as the process
        m_started = true;
      }
      m_tasks.push_back(&task);
      m_changed.notify_all();
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return task.done; });
    return task.result;
  }

 private:
  struct Task {
    const std::function<BOOL()>* show;
    BOOL result = FALSE;
    bool done = false;
  };

  void Run() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the Explorer-style dialogs need it
    for (;;) {
      Task* task = nullptr;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_tasks.empty(); });
        task = m_tasks.front();
        m_tasks.pop_front();
      }
      const BOOL result = (*task->show)();
      std::lock_guard lock(m_mutex);
      task->result = result;
      task->done = true;
      m_changed.notify_all();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Task*> m_tasks;
  bool m_started = false;
};

BOOL CALLBACK FoundOne(HWND, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

bool ThreadHasWindows() {
  bool found = false;
  EnumThreadWindows(GetCurrentThreadId(), FoundOne, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Shown where the thread asking for it can show it (see DialogThread).
BOOL ShowDialog(HWND owner, const std::function<BOOL()>& show) {
  if (owner || ThreadHasWindows()) return show();
  static DialogThread thread;
  return thread.Show(show);
}

using FileCall = BOOL (*)(OPENFILENAMEW*);

BOOL AskWithWideRecord(OPENFILENAMEA* record, FileCall call) {
  if (!record || !call || !record->lpstrFile || record->nMaxFile == 0) return FALSE;
  const bool several = (record->Flags & OFN_ALLOWMULTISELECT) != 0;
  const std::optional<std::wstring> filter = WideList(record->lpstrFilter);
  const std::optional<std::wstring> folder = Wide(record->lpstrInitialDir);
  const std::optional<std::wstring> title = Wide(record->lpstrTitle);
  const std::optional<std::wstring> extension = Wide(record->lpstrDefExt);
  // Units never outnumber GBK bytes: whatever fits the A buffer fits here.
  std::wstring file(record->nMaxFile, L'\0');
  const std::wstring initial = GbkToWide(std::string(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile)));
  std::copy(initial.begin(), initial.end(), file.begin());
  std::wstring fileTitle(record->nMaxFileTitle, L'\0');

  OPENFILENAMEW wide{};
  wide.lStructSize = record->lStructSize == sizeof(OPENFILENAMEA) ? sizeof(OPENFILENAMEW) : OPENFILENAME_SIZE_VERSION_400W;
  wide.hwndOwner = record->hwndOwner;
  wide.hInstance = record->hInstance;
  wide.lpstrFilter = OrNull(filter);
  wide.nFilterIndex = record->nFilterIndex;
  wide.lpstrFile = file.data();
  wide.nMaxFile = record->nMaxFile;
  wide.lpstrFileTitle = record->nMaxFileTitle > 0 && record->lpstrFileTitle ? fileTitle.data() : nullptr;
  wide.nMaxFileTitle = wide.lpstrFileTitle ? record->nMaxFileTitle : 0;
  wide.lpstrInitialDir = OrNull(folder);
  wide.lpstrTitle = OrNull(title);
  // A hook or template of the A record would be handed W records: none is passed.
  wide.Flags = record->Flags & ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);
  wide.lpstrDefExt = OrNull(extension);
  wide.lCustData = record->lCustData;
  if (!ShowDialog(wide.hwndOwner, [&] { return call(&wide); })) return FALSE;

  const std::optional<std::string> names = GbkNames(file, several);
  if (!names || names->size() > record->nMaxFile) return FALSE;  // no GBK form, or too long for the buffer
  std::fill(record->lpstrFile, record->lpstrFile + record->nMaxFile, '\0');
  std::copy(names->begin(), names->end(), record->lpstrFile);
  FillOffsets(*record, *names, several);
  if (wide.lpstrFileTitle) {
    const std::optional<std::string> titleGbk = Utf16ToGbkExact(FromWchar(fileTitle.c_str()));
    if (titleGbk && titleGbk->size() < record->nMaxFileTitle) {
      std::copy(titleGbk->c_str(), titleGbk->c_str() + titleGbk->size() + 1, record->lpstrFileTitle);
    }
  }
  record->nFilterIndex = wide.nFilterIndex;
  record->Flags = (record->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) | wide.Flags;
  return TRUE;
}

// The dialogs come from the system folder when first shown: msvfw32.dll
// (the preview variants) is not one of Windows' known libraries, and
// comdlg32.dll, which is, brings in the common controls and uxtheme.dll,
// which are not; loaded at start, those would be looked for beside the
// program before the search is restricted.
SystemLibrary& Comdlg32() {
  static SystemLibrary library(L"comdlg32.dll");
  return library;
}

SystemLibrary& Msvfw32() {
  static SystemLibrary library(L"msvfw32.dll");
  return library;
}

template <class Call>
Call DialogFunction(SystemLibrary& library, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(library.Function(name)));
}

// A dialog that the library lacks is a dialog cancelled.
template <class Record>
BOOL CallDialog(SystemLibrary& library, const char* name, Record* record) {
  using Dialog = BOOL(WINAPI*)(Record*);
  const Dialog call = DialogFunction<Dialog>(library, name);
  return call ? call(record) : FALSE;
}

BOOL SystemOpen(OPENFILENAMEW* record) { return CallDialog(Comdlg32(), "GetOpenFileNameW", record); }
BOOL SystemSave(OPENFILENAMEW* record) { return CallDialog(Comdlg32(), "GetSaveFileNameW", record); }
BOOL SystemOpenPreview(OPENFILENAMEW* record) { return CallDialog(Msvfw32(), "GetOpenFileNamePreviewW", record); }
BOOL SystemSavePreview(OPENFILENAMEW* record) { return CallDialog(Msvfw32(), "GetSaveFileNamePreviewW", record); }

BOOL SystemChooseFont(CHOOSEFONTW* record) { return CallDialog(Comdlg32(), "ChooseFontW", record); }

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* record) { return AskWithWideRecord(record, WideDialogs().Get().open); }
BOOL GetSaveFileNameA(OPENFILENAMEA* record) { return AskWithWideRecord(record, WideDialogs().Get().save); }
BOOL GetOpenFileNamePreview(OPENFILENAMEA* record) {
  return AskWithWideRecord(record, WideDialogs().Get().openPreview);
}
BOOL GetSaveFileNamePreviewA(OPENFILENAMEA* record) {
  return AskWithWideRecord(record, WideDialogs().Get().savePreview);
}

BOOL ChooseFontA(CHOOSEFONTA* record) {
  if (!record || !record->lpLogFont) return FALSE;
  const LOGFONTA& given = *record->lpLogFont;
  LOGFONTW font{};
  font.lfHeight = given.lfHeight;
  font.lfWidth = given.lfWidth;
  font.lfEscapement = given.lfEscapement;
  font.lfOrientation = given.lfOrientation;
  font.lfWeight = given.lfWeight;
  font.lfItalic = given.lfItalic;
  font.lfUnderline = given.lfUnderline;
  font.lfStrikeOut = given.lfStrikeOut;
  font.lfCharSet = given.lfCharSet;
  font.lfOutPrecision = given.lfOutPrecision;
  font.lfClipPrecision = given.lfClipPrecision;
  font.lfQuality = given.lfQuality;
  font.lfPitchAndFamily = given.lfPitchAndFamily;
  const std::wstring face = GbkToWide(std::string(given.lfFaceName, strnlen(given.lfFaceName, LF_FACESIZE)));
  std::copy_n(face.c_str(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);

  CHOOSEFONTW wide{};
  wide.lStructSize = sizeof wide;
  wide.hwndOwner = record->hwndOwner;
  wide.hDC = record->hDC;
  wide.lpLogFont = &font;
  wide.Flags = record->Flags & ~static_cast<DWORD>(CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE |
                                                   CF_USESTYLE);
  wide.rgbColors = record->rgbColors;
  wide.lCustData = record->lCustData;
  wide.hInstance = record->hInstance;
  wide.nSizeMin = record->nSizeMin;
  wide.nSizeMax = record->nSizeMax;
  const auto chooseFont = WideDialogs().Get().chooseFont;
  if (!ShowDialog(wide.hwndOwner, [&] { return chooseFont(&wide); })) return FALSE;

  // A face without a GBK form would come back as another face's name.
  const std::optional<std::string> chosenFace = Utf16ToGbkExact(FromWchar(font.lfFaceName));
  if (!chosenFace || chosenFace->size() >= LF_FACESIZE) return FALSE;
  LOGFONTA& chosen = *record->lpLogFont;
  chosen.lfHeight = font.lfHeight;
  chosen.lfWidth = font.lfWidth;
  chosen.lfEscapement = font.lfEscapement;
  chosen.lfOrientation = font.lfOrientation;
  chosen.lfWeight = font.lfWeight;
  chosen.lfItalic = font.lfItalic;
  chosen.lfUnderline = font.lfUnderline;
  chosen.lfStrikeOut = font.lfStrikeOut;
  chosen.lfCharSet = font.lfCharSet;
  chosen.lfOutPrecision = font.lfOutPrecision;
  chosen.lfClipPrecision = font.lfClipPrecision;
  chosen.lfQuality = font.lfQuality;
  chosen.lfPitchAndFamily = font.lfPitchAndFamily;
  std::fill(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), '\0');
  std::copy(chosenFace->begin(), chosenFace->end(), chosen.lfFaceName);
  record->iPointSize = wide.iPointSize;
  record->rgbColors = wide.rgbColors;
  record->nFontType = wide.nFontType;
  return TRUE;
}

namespace commdlg::testing {

Overridable<SystemDialogs>& WideDialogs() {
  static Overridable<SystemDialogs> calls(
      SystemDialogs{SystemOpen, SystemSave, SystemOpenPreview, SystemSavePreview, SystemChooseFont});
  return calls;
}

}  // namespace commdlg::testing
