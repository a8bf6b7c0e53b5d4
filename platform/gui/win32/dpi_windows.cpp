/*
 * Chooses the DPI windows are shown at and builds form fonts scaled to it. When the stock face
 * lacks the glyphs of the form's texts, it falls back to a face that has them all. ScreenDc holds
 * the screen device context for each check. HasGlyphs tests a font against the texts. MakeFormFont
 * tries the stock face first, then the fixed face list, and last the enumerated GB2312 families
 * through TryFace and Search.
 */
#include "platform/gui/win32/dpi_windows.h"

#include <vector>

#include "platform/core/system_library.h"

namespace gui::win32 {
namespace {

// Faces that hold the Chinese glyphs, best first; after them, any face for
// GB2312 that the system lists.
constexpr const wchar_t* kChineseFaces[] = {L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun", L"NSimSun",
                                            L"SimHei"};

// Gets the screen context on construction and releases it on destruction; copying is deleted so it
// is released only once.
class ScreenDc {
 public:
  ScreenDc() : m_dc(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (m_dc) ReleaseDC(nullptr, m_dc);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc;
};

// Whether the face of that font has a glyph for every character of texts.
bool HasGlyphs(const LOGFONTW& font, const std::wstring& texts) {
  // Empty texts pass without a font being made.
  if (texts.empty()) return true;
  HFONT made = CreateFontIndirectW(&font);
  if (!made) return false;
  const ScreenDc screen;
  const HGDIOBJ old = SelectObject(screen.Get(), made);
  std::vector<WORD> glyphs(texts.size());
  const DWORD got = GetGlyphIndicesW(screen.Get(), texts.c_str(), static_cast<int>(texts.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
  // The face asked for, not one the system put in its place.
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen.Get(), LF_FACESIZE, face);
  SelectObject(screen.Get(), old);
  DeleteObject(made);
  // GetTextFaceW reports the face actually selected, so a name differing from the one asked for
  // means the system substituted another.
  if (got == GDI_ERROR || lstrcmpiW(face, font.lfFaceName) != 0) return false;
  for (WORD glyph : glyphs) {
    // GGI_MARK_NONEXISTING_GLYPHS marks each missing character as 0xFFFF.
    if (glyph == 0xFFFF) return false;
  }
  return true;
}

// Passed through LPARAM: font carries the size in and the chosen face out.
struct Search {
  LOGFONTW font;
  const std::wstring* texts;
  bool found = false;
};

int CALLBACK TryFace(const LOGFONTW* listed, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (listed->lfFaceName[0] == L'@') return 1;  // the vertical forms
  LOGFONTW candidate = search->font;
  lstrcpynW(candidate.lfFaceName, listed->lfFaceName, LF_FACESIZE);
  candidate.lfCharSet = DEFAULT_CHARSET;
  if (!HasGlyphs(candidate, *search->texts)) return 1;
  search->font = candidate;
  search->found = true;
  // Returning 0 stops the enumeration at the first face that has every glyph; 1 goes on.
  return 0;
}

}  // namespace

UINT SystemDpi() {
  const ScreenDc screen;
  const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  // With no context or a zero reading, 96 is used.
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT DpiOf(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  // Looked up once; when user32 lacks the function, or the window is null, the system DPI is used.
  static const ForWindow forWindow = SystemFunction<ForWindow>(L"user32.dll", "GetDpiForWindow");
  const UINT dpi = forWindow && window ? forWindow(window) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

HFONT MakeFormFont(int stockFont, UINT dpi, const std::wstring& texts) {
  LOGFONTW font{};
  GetObjectW(GetStockObject(stockFont), sizeof font, &font);
  // The stock font is made for the system's DPI.
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  font.lfWidth = 0;
  if (!HasGlyphs(font, texts)) {
    Search search{font, &texts};
    for (const wchar_t* face : kChineseFaces) {
      LOGFONTW candidate = font;
      lstrcpynW(candidate.lfFaceName, face, LF_FACESIZE);
      candidate.lfCharSet = DEFAULT_CHARSET;
      if (HasGlyphs(candidate, texts)) {
        search.font = candidate;
        search.found = true;
        break;
      }
    }
    // The system's fonts are enumerated only when no listed face had every glyph.
    if (!search.found) {
      LOGFONTW wanted{};
      wanted.lfCharSet = GB2312_CHARSET;
      const ScreenDc screen;
      EnumFontFamiliesExW(screen.Get(), &wanted, TryFace, reinterpret_cast<LPARAM>(&search), 0);
    }
    // With no face found, the stock face stays at the scaled size.
    if (search.found) font = search.font;
  }
  return CreateFontIndirectW(&font);
}

}  // namespace gui::win32
