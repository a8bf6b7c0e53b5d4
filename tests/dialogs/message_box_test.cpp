// The message box: through its seam, and once for real from a worker.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include "dialog_driver.h"
#include "platform/core/codepage.h"
#include "platform/gui/message_box.h"
#include "platform/gui/message_box_testing.h"
#include "platform/gui/window_thread.h"

namespace {

// The load's notice, in GBK.
const Text kNotice = Utf16ToGbk(u"暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。");
// Both texts reach MessageBoxA as GBK bytes. The seam's request keeps those bytes, and the real
// box shows them converted back.
const Text kCaption = Utf16ToGbk(u"提示");

// The answerer runs on the worker that called MessageBoxA, and request.thread records that. Its
// IDOK becomes the call's result.
TEST(MessageBoxSeam, SeesTheRequestOnTheCallingThread) {
  std::vector<message_box::testing::Request> seen;
  message_box::testing::ScopedAnswerer answerer([&](const message_box::testing::Request& request) {
    seen.push_back(request);
    return IDOK;
  });
  int result = 0;
  std::thread::id workerId;
  std::thread worker([&] {
    workerId = std::this_thread::get_id();
    result = MessageBoxA(nullptr, kNotice.c_str(), kCaption.c_str(), MB_ICONINFORMATION | MB_TASKMODAL);
  });
  worker.join();

  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, kNotice);
  EXPECT_EQ(seen[0].caption, kCaption);
  // The type reaches the seam as the plain OR of the flags passed: 0x40 | 0x2000 = 0x2040.
  EXPECT_EQ(seen[0].type, 0x2040u);
  EXPECT_EQ(seen[0].owner, nullptr);
  EXPECT_EQ(seen[0].thread, workerId);
}

// A null text becomes an empty string and a null caption becomes a default caption, checked here
// after conversion to UTF-16.
TEST(MessageBoxSeam, NullTextsReadAsEmptyTextAndTheDefaultCaption) {
  message_box::testing::Request seen;
  message_box::testing::ScopedAnswerer answerer([&](const message_box::testing::Request& request) {
    seen = request;
    return IDCANCEL;
  });
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(seen.text, "");
  EXPECT_EQ(GbkToUtf16(seen.caption), u"错误");
}

// With the window thread shut down, MessageBoxA returns 0. Restart brings the window thread back
// for the tests that follow.
TEST(MessageBoxWithoutRuntime, GivesZero) {
  window_thread::Shutdown();
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), 0);
  window_thread::Restart();
}

// A snapshot of a QMessageBox taken while it is up, since the box closes once it is clicked.
struct Shown {
  QString text, caption;
  QMessageBox::Icon icon{};
  Qt::WindowModality modality{};
  bool hasParent = true;
  int buttons = 0;
};

Shown Describe(const QMessageBox& box) {
  return {box.text(), box.windowTitle(), box.icon(), box.windowModality(), box.parentWidget() != nullptr,
          static_cast<int>(box.buttons().size())};
}

// Steps plays the person on the window thread. It waits for the box, describes it once, then lets
// five ticks pass before clicking OK, which shows that the window thread kept running while the
// worker waited.
TEST(RealMessageBox, FromAWorkerBlocksOnlyTheWorker) {
  QWidget mainWindow;
  mainWindow.show();
  support::HangGuard hangGuard(std::chrono::seconds(30));
  TickCounter ticks;

  std::atomic<int> result = -1;
  std::optional<Shown> shown;
  int ticksAtShow = 0;
  bool workerWaited = false;
  bool modalWidget = true;
  WorkerCall call([&] {
    result = MessageBoxA(nullptr, kNotice.c_str(), kCaption.c_str(), MB_ICONINFORMATION | MB_TASKMODAL);
  });
  Steps person([&] {
    QMessageBox* box = VisibleTopLevel<QMessageBox>();
    if (!box) return false;
    if (!shown) {
      shown = Describe(*box);
      modalWidget = QApplication::activeModalWidget() != nullptr;
      ticksAtShow = ticks.Ticks();
    }
    // The window thread goes on while the worker waits for the person.
    if (ticks.Ticks() < ticksAtShow + 5) return false;
    // This is read before the click, so it is true only if the worker is still inside MessageBoxA.
    workerWaited = !call.Done();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(call.WaitDone());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, QString::fromUtf16(u"暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。"));
  EXPECT_EQ(shown->caption, QString::fromUtf16(u"提示"));
  EXPECT_EQ(shown->icon, QMessageBox::Information);
  // A task-modal box asked for from a worker comes up non-modal and without a parent, and no modal
  // widget is active, so the main window stays usable.
  EXPECT_EQ(shown->modality, Qt::NonModal);
  EXPECT_FALSE(shown->hasParent);
  EXPECT_EQ(shown->buttons, 1);
  EXPECT_FALSE(modalWidget);
  EXPECT_TRUE(workerWaited);
  EXPECT_EQ(result, IDOK);
}

// Called on the window thread itself, the box is application-modal. The singleShot runs inside the
// box's own event loop and clicks No, which MessageBoxA returns as IDNO.
TEST(RealMessageBox, TaskModalOnTheWindowThreadBlocksItsWindows) {
  support::HangGuard hangGuard(std::chrono::seconds(30));
  Shown shown;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = WaitForTopLevel<QMessageBox>();
    if (!box) {
      ADD_FAILURE() << "no box came up";
      return;
    }
    shown = Describe(*box);
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL), IDNO);
  EXPECT_EQ(shown.modality, Qt::ApplicationModal);
  EXPECT_EQ(shown.icon, QMessageBox::Question);
  EXPECT_EQ(shown.buttons, 2);
}

}  // namespace
