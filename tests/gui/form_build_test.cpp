// Building windows from forms: place, event hold-back, timers, order.
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <thread>

#include "gui/session.h"
#include "gui/test_form.h"
#include "platform/gui/qt/gui_handle.h"
#include "platform/gui/gui_testing.h"
#include "platform/gui/screen.h"

namespace {

using FormBuildTest = SessionTest;

// A screen size and the expected top-left corner of a 695 by 576 window frame.
struct CentringCase {
  int screenWidth, screenHeight, left, top;
};

TEST_F(FormBuildTest, WindowIsCentredWithQuotientsTruncatedTowardZero) {
  // Left is (width − 695) / 2 and top is (height − 576) / 2, using C++ integer division. For
  // example 1920 gives 1225 / 2 = 612, 1366 gives 671 / 2 = 335, 480 gives −96 / 2 = −48, and 577
  // gives 1 / 2 = 0.
  const CentringCase cases[] = {
      {1920, 1080, 612, 252},
      {640, 480, -27, -48},  // narrower than the window: -55 / 2 is -27
      {1366, 768, 335, 96},
      {695, 576, 0, 0},
      {696, 577, 0, 0},
  };
  for (const CentringCase& c : cases) {
    // Puts a fake primary screen size in place for this iteration only, restoring the previous
    // value at the end of scope; GetSystemMetrics must then report it.
    ScopedOverride<std::optional<gui::testing::ScreenSize>> screen(gui::testing::PrimaryScreenSize(),
                                                                   gui::testing::ScreenSize{c.screenWidth, c.screenHeight});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.screenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.screenHeight);
    gui::WindowForm form = TestForm();
    form.width = 695;
    form.height = 576;
    TestWindow w;
    ASSERT_TRUE(w.Load(form));
    QWidget* widget = gui::WidgetOf(w.window.Handle());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->frameGeometry().topLeft(), QPoint(c.left, c.top)) << c.screenWidth;
    EXPECT_EQ(widget->frameGeometry().size(), QSize(695, 576));
    NewSession();
  }
}

// Without the override both screen metrics are positive, and an unknown index such as 12345 gives
// 0.
TEST(SystemMetrics, WithoutTheSeamGivesThePrimaryScreen) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(12345), 0);
}

// Records what the handlers of a form saw.
struct Seen {
  int ticks = 0;
  int ticksDuringCreation = 0;
  bool created = false;
  // Starts as true, so the creation handler must actually observe a hidden window for the check to
  // pass.
  bool visibleAtCreation = true;
  DWORD createdAt = 0;
  DWORD firstTickAt = 0;
  gui::Window* window = nullptr;
} g_seen;

// Counts every tick; the post-increment makes the test true only on the first tick, which is the
// only one whose time is stored.
void CountTick() {
  if (g_seen.ticks++ == 0) g_seen.firstTickAt = GetTickCount();
}

void CreatedSlowly() {
  g_seen.created = true;
  g_seen.createdAt = GetTickCount();
  // Reads g_seen.window, so a test must set it before loading the form.
  g_seen.visibleAtCreation = gui::WidgetOf(g_seen.window->Handle())->isVisible();
  // Ticks fall due meanwhile; a dispatch here must not hand them on.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  gui::ProcessPendingMessages();
  g_seen.ticksDuringCreation = g_seen.ticks;
}

TEST_F(FormBuildTest, NoEventReachesAHandlerWhileTheWindowIsBuilt) {
  g_seen = {};
  TestWindow w;
  g_seen.window = &w.window;
  gui::WindowForm form = TestForm();
  form.onCreated = CreatedSlowly;
  // A 10 ms interval on the second component, so ticks fall due during the creation handler's
  // sleep.
  form.components[1].interval = 10;
  form.components[1].onTick = CountTick;
  ASSERT_TRUE(w.Load(form));
  EXPECT_TRUE(g_seen.created);
  EXPECT_FALSE(g_seen.visibleAtCreation) << "shown only after the creation handler";
  EXPECT_EQ(g_seen.ticksDuringCreation, 0);
  EXPECT_TRUE(gui::WidgetOf(w.window.Handle())->isVisible());
  // Waiting 200 ms with the pump running lets the held-back ticks through.
  gui::WaitWithMessagePump(200);
  EXPECT_GT(g_seen.ticks, 0) << "ticks flow once the window is built";
}

TEST_F(FormBuildTest, FirstTickComesAboutOneIntervalAfterCreation) {
  g_seen = {};
  TestWindow w;
  g_seen.window = &w.window;
  gui::WindowForm form = TestForm();
  form.onCreated = [] { g_seen.createdAt = GetTickCount(); };
  form.components[1].interval = 1000;
  form.components[1].onTick = CountTick;
  ASSERT_TRUE(w.Load(form));
  for (int i = 0; i < 100 && g_seen.ticks == 0; ++i) gui::WaitWithMessagePump(50);
  ASSERT_GT(g_seen.ticks, 0);
  // Unsigned subtraction of tick counts stays correct even if the counter wraps. A 1000 ms
  // interval must give a first tick between 900 and 4000 ms after creation.
  const DWORD delay = g_seen.firstTickAt - g_seen.createdAt;
  EXPECT_GE(delay, 900u);
  EXPECT_LT(delay, 4000u);
}

TEST_F(FormBuildTest, TimersStopWhenTheirWindowIsDestroyed) {
  g_seen = {};
  TestWindow w;
  gui::WindowForm form = TestForm();
  form.components[1].interval = 5;
  form.components[1].onTick = CountTick;
  ASSERT_TRUE(w.Load(form));
  gui::WaitWithMessagePump(50);
  ASSERT_GT(g_seen.ticks, 0);
  w.window.Close();
  // The count at close; no later tick may raise it.
  const int ticks = g_seen.ticks;
  NewSession();  // so that the wait below is not cut short
  gui::WaitWithMessagePump(50);
  EXPECT_EQ(g_seen.ticks, ticks);
}

TEST_F(FormBuildTest, StackingAndKeyboardOrderFollowTheForm) {
  TestWindow w;
  gui::WindowForm form = TestForm();
  // Copies the third component and appends the copy as the last one, named "lowest".
  form.components.push_back(form.components[2]);  // a second button below the box
  form.components.back().name = "lowest";
  gui::Button lowest;
  // The component list follows form order, with an extra Button for the appended copy.
  ASSERT_TRUE(gui::LoadWindow(form, w.window, {&w.drop, &w.timer, &w.button, &w.box, &lowest}));
  QWidget* window = gui::WidgetOf(w.window.Handle());
  // Qt lists children bottom first.
  QStringList bottomFirst;
  for (QObject* child : window->children()) {
    // Only widget children are listed, so non-widget children are skipped.
    if (child->isWidgetType()) bottomFirst << child->objectName();
  }
  // The form's first widget component ends on top and the last at the bottom. Keyboard focus moves
  // from the button to the box.
  EXPECT_EQ(bottomFirst, (QStringList{"lowest", "box", "button"}));
  EXPECT_EQ(window->findChild<QWidget*>("button")->nextInFocusChain(), window->findChild<QWidget*>("box"));
}

TEST_F(FormBuildTest, HandlesNameNothingOnceTheWindowIsDestroyed) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  ASSERT_NE(gui::ObjectOf(w.button.Handle()), nullptr);
  ASSERT_NE(gui::ObjectOf(w.timer.Handle()), nullptr);
  w.window.Close();
  // After Close, each handle resolves to null, and the getters below give empty text instead of
  // crashing.
  EXPECT_EQ(gui::ObjectOf(w.window.Handle()), nullptr);
  EXPECT_EQ(gui::ObjectOf(w.button.Handle()), nullptr);
  EXPECT_EQ(gui::ObjectOf(w.timer.Handle()), nullptr);
  w.button.SetCaption("x");  // does nothing, and does not crash
  EXPECT_EQ(w.button.Caption(), "");
  EXPECT_EQ(w.window.Caption(), "");
}

TEST_F(FormBuildTest, CaptionsRoundTripAsGbk) {
  TestWindow w;
  ASSERT_TRUE(w.Load(TestForm()));
  const Text resume = "\xBB\xD6\xB8\xB4";  // 恢复
  w.button.SetCaption(resume);
  EXPECT_EQ(w.button.Caption(), resume);
  // The multi-byte caption reads back unchanged, while the Qt side holds its Unicode form in both
  // the button text and the window title.
  EXPECT_EQ(gui::WidgetOf(w.button.Handle())->property("text").toString(), QString::fromUtf8("恢复"));
  w.window.SetCaption(resume);
  EXPECT_EQ(gui::WidgetOf(w.window.Handle())->windowTitle(), QString::fromUtf8("恢复"));
}

}  // namespace

namespace {

// Reset for each case, so every case counts only its own clicks.
int g_clicks = 0;
void Clicked() { ++g_clicks; }

TEST_F(FormBuildTest, ClicksReachTheHandlerOfEnabledVisibleButtonsOnly) {
  struct Case {
    DWORD style;
    int clicks;
  };
  // Only a button that is both visible and enabled passes the click on; a disabled or hidden one
  // gives zero.
  const Case cases[] = {
      {WS_VISIBLE | WS_TABSTOP, 1},
      {WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0},
      {WS_TABSTOP, 0},  // hidden
  };
  for (const Case& c : cases) {
    g_clicks = 0;
    gui::WindowForm form = TestForm();
    form.components[2].style = c.style;
    form.components[2].onClick = Clicked;
    TestWindow w;
    ASSERT_TRUE(w.Load(form));
    QWidget* window = gui::WidgetOf(w.window.Handle());
    // Where a person would click: the button's place in the window.
    QTest::mouseClick(window->childAt(20, 20) ? window->childAt(20, 20) : window, Qt::LeftButton);
    // On failure the style is printed in hex.
    EXPECT_EQ(g_clicks, c.clicks) << std::hex << c.style;
    NewSession();
  }
}

}  // namespace
