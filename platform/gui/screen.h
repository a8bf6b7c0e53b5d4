#pragma once
// The screen and the active window, as user32 and gdi32 report them.
#include "platform/core/win_types.h"

#ifndef _WIN32  // on Windows, Windows' own
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// The primary screen's width or height in pixels; 0 for any other index.
int GetSystemMetrics(int index);

// The active top-level window of the calling thread; none (nullptr) on a
// thread that has no windows, which is every thread but the window thread.
HWND GetActiveWindow();

// The screen's device context (for any window: they all share the screen);
// nullptr when there is no screen.
HDC GetDC(HWND window);
// 1 when dc came from GetDC, else 0.
int ReleaseDC(HWND window, HDC dc);
// LOGPIXELSX / LOGPIXELSY of the primary screen, whole dots per inch; 0 for
// any other index or a device context that GetDC did not give.
int GetDeviceCaps(HDC dc, int index);
#endif

namespace gui {

// Where a window of the given outer size starts when centred on the primary
// screen; each quotient truncated toward zero.
struct Origin {
  int left;
  int top;
};
Origin CentredOrigin(int outerWidth, int outerHeight);

}  // namespace gui
