#pragma once
// A form's sizes are pixels at 96 dots per inch; on a screen with another
// scaling they are multiplied by its DPI / 96, and so is the font. Inside
// the Win32 backend.
#include <string>

#include "platform/core/win_types.h"

namespace gui::win32 {

// The DPI a window is shown at: its monitor's (Windows 10 1607 on), or the
// system's (every window's, on Windows 7 and 8).
UINT DpiOf(HWND window);
// The system's DPI, at which new windows start on the primary screen.
UINT SystemDpi();

inline int Scaled(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), 96); }

// The stock font's face (GetStockObject(stockFont)) at the size it has at
// 96 DPI, scaled to dpi. When that face lacks a glyph of texts, a face of
// the same size that has them all instead (a system whose locale is not
// Chinese has a GUI font without Chinese glyphs). The caller deletes it.
HFONT MakeFormFont(int stockFont, UINT dpi, const std::wstring& texts);

}  // namespace gui::win32
