/*
 * Provides Windows-style calls on top of Qt and the C library. The active window comes from
 * QApplication, but only on the window thread. Device contexts are a single fake screen handle,
 * recognised by its address, that answers only the logical-DPI queries. The DPI comes either from
 * the primary screen, read on the window thread, or from a ScopedLogPixels override shared under a
 * mutex. Memory, copy and MulDiv calls follow the Windows argument and return rules.
 */
#include "platform/winapi_misc.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gui_handle.h"
#include "platform/window_thread.h"

namespace {

// The one screen device context: only its address matters.
struct ScreenDc {
} g_screenDc;

// Every screen DC handed out is this one address, so ReleaseDC and GetDeviceCaps recognise it by
// comparing handles.
HDC ScreenDcHandle() { return reinterpret_cast<HDC>(&g_screenDc); }

// Guards g_logPixelsOverride, which ScopedLogPixels changes while GetDeviceCaps may read it.
std::mutex g_seamMutex;
std::optional<int> g_logPixelsOverride;

std::optional<int> LogPixelsOverride() {
  std::lock_guard lock(g_seamMutex);
  return g_logPixelsOverride;
}

// Only a QGuiApplication (or a subclass) has screens; a bare QCoreApplication or no application
// gives false.
bool HasScreen() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

HWND GetActiveWindow() {
  if (!window_thread::IsWindowThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    return nullptr;
  }
  // A window that has just been hidden (a dialog that ended) may still be
  // reported as active until the system says otherwise; it is not.
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? gui::HandleOf(active) : nullptr;
}

HDC GetDC(HWND) {
  // With a DPI override a DC is handed out even without a screen, so DPI-dependent code can run
  // without a GUI application.
  if (!LogPixelsOverride() && !HasScreen()) return nullptr;
  return ScreenDcHandle();
}

int ReleaseDC(HWND, HDC dc) { return dc == ScreenDcHandle() ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  // Any other handle, or any index but the two logical-pixel ones, answers 0.
  if (dc != ScreenDcHandle() || (index != LOGPIXELSX && index != LOGPIXELSY)) return 0;
  if (std::optional<int> dpi = LogPixelsOverride()) return *dpi;
  // Screens belong to the window thread.
  int dpi = 0;
  // If there is no primary screen, dpi stays 0.
  window_thread::Call([&] {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      qreal value = index == LOGPIXELSY ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
      dpi = static_cast<int>(std::lround(value));
    }
  });
  return dpi;
}

// Rounds half away from zero: MulDiv(5, 1, 2) gives (5 + 1) / 2 = 3, and MulDiv(-5, 1, 2) gives
// -3. The 64-bit product of two ints cannot overflow; a zero denominator or a result outside 32
// bits gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(denominator)) / 2) /
                        std::llabs(static_cast<long long>(denominator));
  long long result = ((product < 0) != (denominator < 0)) ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  // Only a fixed block, with or without GMEM_ZEROINIT, is served; calloc zeroes it either way.
  if ((flags & ~GMEM_ZEROINIT) != GMEM_FIXED) return nullptr;
  // Never a null block for a request of 0 bytes, as a fixed block always exists.
  return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  if (length != 0) std::memmove(destination, source, length);
}

char* lstrcpyA(char* destination, const char* source) {
  // A null argument gives null rather than copying.
  if (!destination || !source) return nullptr;
  return std::strcpy(destination, source);
}

namespace screen_seam {

// Keeps the previous override for the destructor, so nested scopes restore in turn.
ScopedLogPixels::ScopedLogPixels(int dotsPerInch) {
  std::lock_guard lock(g_seamMutex);
  previous_ = g_logPixelsOverride;
  g_logPixelsOverride = dotsPerInch;
}

ScopedLogPixels::~ScopedLogPixels() {
  std::lock_guard lock(g_seamMutex);
  g_logPixelsOverride = previous_;
}

}  // namespace screen_seam
