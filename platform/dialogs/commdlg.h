#pragma once
// The common dialogs as Windows offers them (file open/save, with or without
// a preview pane, and font): on Linux shown with Qt, on Windows Windows' own.
// Texts and paths in the records are GBK.
//
// A dialog called on a thread without windows (any but the window thread) is
// shown by the window thread without an owner and blocks only the calling
// thread; the other windows stay usable meanwhile.
#include "platform/core/text.h"
#include "platform/core/win_types.h"

#ifdef _WIN32
// Windows' own dialogs, shown on the calling thread. The records are the
// system's A records, with GBK texts; the calls are ours (commdlg_windows):
// each hands Windows the W form of its record, converted with code page 936
// whatever the system's ANSI code page, and converts what comes back the
// same way. A name or face that has no GBK form comes back as a cancel.
#include <commdlg.h>

#define GetOpenFileNameA Cp936GetOpenFileNameA
#define GetSaveFileNameA Cp936GetSaveFileNameA
#define ChooseFontA Cp936ChooseFontA

constexpr DWORD CHOOSEFONT_SIZE = sizeof(CHOOSEFONTA);

BOOL GetOpenFileNameA(OPENFILENAMEA* record);
BOOL GetSaveFileNameA(OPENFILENAMEA* record);
// The preview variants live in msvfw32.dll, which is loaded from the system
// folder on their first use only.
BOOL GetOpenFileNamePreview(OPENFILENAMEA* record);
BOOL GetSaveFileNamePreviewA(OPENFILENAMEA* record);
BOOL ChooseFontA(CHOOSEFONTA* record);
#else
// The short (version 4) form of the record, the size Windows checks for.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 76;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_EXPLORER = 0x80000;

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  const char* lpstrFilter;  // description NUL pattern NUL ... NUL NUL
  char* lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 picks the first
  char* lpstrFile;     // in: name for the name box; out: the choice
  DWORD nMaxFile;
  char* lpstrFileTitle;
  DWORD nMaxFileTitle;
  const char* lpstrInitialDir;
  const char* lpstrTitle;  // null: the dialog's own caption
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  const char* lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  const char* lpTemplateName;
};

constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_PRINTERFONTS = 0x2;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr DWORD CF_EFFECTS = 0x100;
constexpr DWORD CF_LIMITSIZE = 0x2000;
constexpr DWORD CF_FORCEFONTEXIST = 0x10000;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
  LONG lfHeight;  // negative: character height in pixels
  LONG lfWidth;
  LONG lfEscapement;  // tenths of a degree
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

constexpr DWORD CHOOSEFONT_SIZE = 60;  // the record's size on 32-bit Windows

struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTA* lpLogFont;
  int iPointSize;  // out: tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  const char* lpTemplateName;
  HINSTANCE hInstance;
  char* lpszStyle;
  WORD nFontType;
  WORD reserved;
  int nSizeMin;  // points, with CF_LIMITSIZE
  int nSizeMax;
};

// Nonzero when the user confirmed a choice that fits the record; 0 on cancel
// or failure (a bad record, no GUI runtime, a choice too long for nMaxFile).
BOOL GetOpenFileNameA(OPENFILENAMEA* record);
BOOL GetSaveFileNameA(OPENFILENAMEA* record);
// The same with a preview pane beside the file list.
BOOL GetOpenFileNamePreview(OPENFILENAMEA* record);
BOOL GetSaveFileNamePreviewA(OPENFILENAMEA* record);
BOOL ChooseFontA(CHOOSEFONTA* record);
#endif

namespace commdlg {

// The calling thread's waiting window messages are handled (nothing on a
// thread without a queue of its own).
void ProcessWaitingMessages();

// What stands between a folder and a name in this platform's paths.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

}  // namespace commdlg
