// The screen's device context and the active window, as the dialogs ask for them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "platform/gui/gui_testing.h"
#include "platform/gui/screen.h"

namespace {

TEST(ScreenDeviceContext, GivesTheScreensDotsPerInch) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0);
  {
    ScopedOverride<std::optional<int>> outer(gui::testing::LogPixels(), 120);
    {
      ScopedOverride<std::optional<int>> inner(gui::testing::LogPixels(), 144);
      EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
    }
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
  }
  EXPECT_EQ(GetDeviceCaps(screen, 12345), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
}

TEST(ScreenDeviceContext, IsReadableFromAnotherThread) {
  std::atomic<int> fromWorker = 0;
  int here = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
  std::thread worker([&] { fromWorker = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY); });
  // The worker asks the window thread, which is this one.
  QElapsedTimer clock;
  clock.start();
  while (fromWorker == 0 && clock.elapsed() < 10000) QCoreApplication::processEvents();
  worker.join();  // once the window thread answered, the worker ends
  EXPECT_EQ(fromWorker, here);
}

TEST(ActiveWindow, IsNoneOnAThreadWithoutWindows) {
  HWND fromWorker = reinterpret_cast<HWND>(1);
  std::thread worker([&] { fromWorker = GetActiveWindow(); });
  worker.join();
  EXPECT_EQ(fromWorker, nullptr);
}

}  // namespace
