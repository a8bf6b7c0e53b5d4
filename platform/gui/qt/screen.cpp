#include "platform/gui/screen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "platform/gui/gui_testing.h"
#include "platform/gui/qt/gui_handle.h"
#include "platform/gui/window_thread.h"

namespace {

// The one screen device context: only its address matters.
struct ScreenDc {
} g_screenDc;

HDC ScreenDcHandle() { return reinterpret_cast<HDC>(&g_screenDc); }

bool HasScreen() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  if (auto size = gui::testing::PrimaryScreenSize().Get()) return index == SM_CXSCREEN ? size->width : size->height;
  // Screens belong to the window thread.
  QSize size;
  window_thread::Call([&] {
    if (QScreen* screen = QGuiApplication::primaryScreen()) size = screen->geometry().size();
  });
  return index == SM_CXSCREEN ? size.width() : size.height();
}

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
  if (!gui::testing::LogPixels().Get() && !HasScreen()) return nullptr;
  return ScreenDcHandle();
}

int ReleaseDC(HWND, HDC dc) { return dc == ScreenDcHandle() ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (dc != ScreenDcHandle() || (index != LOGPIXELSX && index != LOGPIXELSY)) return 0;
  if (std::optional<int> dpi = gui::testing::LogPixels().Get()) return *dpi;
  int dpi = 0;
  window_thread::Call([&] {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      qreal value = index == LOGPIXELSY ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
      dpi = static_cast<int>(std::lround(value));
    }
  });
  return dpi;
}

namespace gui {

Origin CentredOrigin(int outerWidth, int outerHeight) {
  // Integer division in C++ truncates toward zero, as the placement wants.
  return {(GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2};
}

namespace testing {

Overridable<std::optional<ScreenSize>>& PrimaryScreenSize() {
  static Overridable<std::optional<ScreenSize>> size;
  return size;
}

Overridable<std::optional<int>>& LogPixels() {
  static Overridable<std::optional<int>> dpi;
  return dpi;
}

}  // namespace testing
}  // namespace gui
