// Loads through the real window as a person uses it: clicks on the buttons,
// the real worker thread, the real 1000 ms timer and the real dialogs, which
// a stand-in person answers by typing into them.
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/globals.h"
#include "app/load_control.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gui/session.h"
#include "support/engine_switches.h"
#include "json/json_object.h"
#include "support/test_files.h"
#include "platform/core/codepage.h"
#include "platform/gui/qt/gui_handle.h"
#include "platform/core/thread_names.h"
#include "platform/core/thread_testing.h"
#include "support/current_directory.h"
#include "support/generated_page.h"
#include "support/person.h"
#include "support/worker_gate.h"
#include "support/temporary_folder.h"
#include "load/window_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace load_test;
using support::Person;
using support::VisibleTopLevel;
using test_files::kNoQuestions;
using test_files::kPages;
using test_files::kSamples;
using test_files::ReadFile;


std::string PagePath(const char* name) { return (kPages / name).string(); }

// A page large enough that its load is watched as it goes, with a 19-digit
// id in every question as sites write them: written once per test program,
// with the text the box must show for it.
constexpr int kLargePageQuestions = 20000;
// Written once per test program, kept until its end.
std::string LargePagePath() {
  static const support::TemporaryFolder folder("large-page");
  static const std::string path =
      folder.Write("large.html", sample::GeneratedPage(kLargePageQuestions, {.ids = true})).string();
  return path;
}
Text LargePageExpected() { return test_files::Gbk(sample::GeneratedPageTextUtf8(kLargePageQuestions)); }
std::string SamplePath() { return (kSamples / u8"示例试卷-utf8.html").string(); }
Text BasicExpected() { return ReadFile(kPages / "basic-expected-gbk.txt"); }

// ---- as a person uses the window: the real dialogs and the real timer ----

TEST_F(LoadWindowTest, APathTypedAfterSeveralTicksFillsTheBox) {
  Person person;
  QString title, folder;
  bool ownerless = false;
  person.Sees<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        folder = d.directory().absolutePath();
        ownerless = d.parentWidget() == nullptr && d.windowModality() == Qt::NonModal;
      })
      .ChoosesFile(PagePath("basic-utf8.html"), 2500ms);  // two ticks come and wait meanwhile
  window_.编辑框2.SetContent("old text");
  g_isRunning = 0;
  ClickLoad();
  EXPECT_NE(g_workerThread, nullptr);
  EXPECT_EQ(g_isRunning, 1);
  ASSERT_TRUE(PumpUntil([&] { return person.Done() && Tidied(); }));
  EXPECT_EQ(Box(), BasicExpected());
  EXPECT_EQ(PauseCaption(), Utf16ToGbk(u"暂停"));
  EXPECT_EQ(title, QString::fromUtf16(u"打开数据文件"));
  EXPECT_EQ(Utf16ToGbk(folder.toStdU16String()), gui::ProgramFolder());
  EXPECT_TRUE(ownerless) << "the worker has no window to own its dialog";
}

TEST_F(LoadWindowTest, CancelLeavesOnlyTheEmptyEntry) {
  Person person;
  person.CancelsFileDialog(1200ms);
  window_.编辑框2.SetContent("old text");
  ClickLoad();
  ASSERT_TRUE(PumpUntil([&] { return person.Done() && Tidied(); }));
  EXPECT_EQ(Box(), kNoQuestions);
}

TEST_F(LoadWindowTest, Utf16NoticeAnsweredLateThenASecondLoad) {
  Person person;
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool ownerless = false;
  person.ChoosesFile(PagePath("utf16le-bom.html"), 300ms)
      .Sees<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        caption = box.windowTitle();
        icon = box.icon();
        ownerless = box.parentWidget() == nullptr;
      })
      .ConfirmsMessage(2500ms);
  ClickLoad();
  ASSERT_TRUE(PumpUntil([&] { return person.Done() && Tidied(); }));
  EXPECT_EQ(Box(), kNoQuestions);
  EXPECT_EQ(text, QString::fromUtf16(u"暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。"));
  EXPECT_EQ(caption, QString::fromUtf16(u"提示"));
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_TRUE(ownerless);

  Person again;
  again.ChoosesFile(PagePath("basic-gbk.html"), 300ms);
  ClickLoad();
  ASSERT_TRUE(PumpUntil([&] { return again.Done() && Tidied(); }));
  EXPECT_EQ(Box(), BasicExpected());
}

// A press while the box still takes a long load's text: the second load
// waits for the first to end, then shows its own text alone, whole.
TEST_F(LoadWindowTest, ASecondLoadRightAfterALongOneShowsOnlyItsOwn) {
  Person person;
  Text during;
  person.ChoosesFile(LargePagePath())
      .When([] { return g_workerThread && !TheMainWindow()->编辑框2.Content().empty(); },
            [&] {
              during = Box();
              ClickLoad();  // waits, dispatching, for the first load
            })
      .ChoosesFile(PagePath("basic-gbk.html"), 300ms);
  ClickLoad();
  ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); }));
  EXPECT_FALSE(during.empty());
  EXPECT_NE(during, LargePageExpected()) << "the second press came in the middle of the first load";
  EXPECT_EQ(Box(), BasicExpected());
}

TEST_F(LoadWindowTest, ASecondPressWhileTheDialogIsUpLoadsAfterTheFirst) {
  Person person;
  person.Then([&] { ClickLoad(); }, 200ms)  // waits, dispatching, for the first load
      .ChoosesFile(PagePath("basic-utf8.html"), 1500ms)
      .CancelsFileDialog(300ms);  // the second press's dialog
  ClickLoad();
  ASSERT_TRUE(PumpUntil([&] { return person.Done() && Tidied(); }));
  EXPECT_EQ(person.Acted(), 3);
  EXPECT_EQ(Box(), kNoQuestions) << "the second load ran after the first";
}

TEST_F(LoadWindowTest, SeveralPressesDuringOneWaitEachLoadOnce) {
  Person person;
  person.Then([&] { ClickLoad(); }, 100ms)
      .Then([&] { ClickLoad(); }, 100ms)  // inside the first press's wait
      .ChoosesFile(SamplePath(), 300ms)
      .CancelsFileDialog(300ms)
      .ChoosesFile(PagePath("basic-utf8.html"), 300ms);
  ClickLoad();
  ASSERT_TRUE(PumpUntil([&] { return person.Done() && Tidied(); }));
  PumpFor(300ms);
  EXPECT_EQ(VisibleTopLevel<QFileDialog>(), nullptr) << "three presses, three loads";
  // Three texts: the sample's, the empty entry, the basic page's.
  EXPECT_EQ(Box(), BasicExpected()) << "the first press's load is the last";
}

// The worker is held after its first batch reached the box (a gate, not a
// slow page): the window answers meanwhile, with part of the list shown.
// What happens while it is held runs as the person's steps, from a timer:
// a tick may be waiting for the worker beneath them (a slow machine reaches
// the first batch after the first tick), and only letting it go ends that.
TEST_F(LoadWindowTest, WindowStaysResponsiveDuringALoad) {
  support::WorkerGate gate;
  const ScopedOverride<std::function<void()>> holdAfterBatch(load_control::testing::AfterBatch(),
                                                             [&gate] { gate.Hold(); });
  int ticks = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
  probe.start(20);
  int ticksWhenHeld = 0, ticksLater = 0, running = 0;
  Text partial;
  Person person;
  person.ChoosesFile(LargePagePath())
      .When([&] { return gate.Held(); }, [&] { ticksWhenHeld = ticks; })
      .Then(
          [&] {
            ticksLater = ticks;
            partial = Box();
            running = IsThreadRunning(g_workerThread);
            gate.Open();
          },
          300ms);
  ClickLoad();
  ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); })) << "the load never reached the box";
  probe.stop();
  EXPECT_GT(ticksLater, ticksWhenHeld + 5) << "events were dispatched while the worker was in the middle of the load";
  EXPECT_FALSE(partial.empty());
  EXPECT_NE(partial, LargePageExpected());
  EXPECT_EQ(running, 1);
  EXPECT_EQ(Box(), LargePageExpected());
}

// Names with characters that GBK lacks (Korean, Thai, an emoji) open the
// file chosen, as the command line opens them; their "?"-marked GBK form,
// which names another file here, is not read.
TEST_F(LoadWindowTest, ANameWithoutAGbkFormOpensTheFileChosen) {
  const support::TemporaryFolder folder("load");
  for (const char* name : {"试卷😀.html", "한국어.html", "ภาษาไทย.html"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path chosen = folder / std::filesystem::u8path(name);
    std::filesystem::copy_file(kPages / "basic-utf8.html", chosen);
    const std::string gbkForm = Utf16ToUtf8(GbkToUtf16(Utf16ToGbk(Utf8ToUtf16(name))));
    std::ofstream(folder / std::filesystem::u8path(gbkForm), std::ios::binary) << "<p>another page, with no list</p>";
    Person person;
    person.ChoosesFile(chosen.string(), 200ms);
    ClickLoad();
    ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); }));
    EXPECT_EQ(Box(), BasicExpected());
  }
}

// ---- the handlers' cases ----

TEST_F(LoadWindowTest, APressAfterTheWorkerEndedButBeforeATickStartsAtOnce) {
  Person person;
  person.ChoosesFile(PagePath("basic-utf8.html")).CancelsFileDialog(100ms);
  OnLoadClicked();  // the handler itself: no event, so no tick, comes in between
  HANDLE first = g_workerThread;
  bool startedAtOnce = false;
  // This runs inside the waiting tick below, so later ticks return at once
  // and nothing tidies up before the press.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(PumpUntil([&] { return IsThreadRunning(first) != 1; }));
    ASSERT_EQ(g_workerThread, first) << "not tidied yet";
    ClickLoad();  // must not wait
    startedAtOnce = g_workerThread != first && IsThreadRunning(g_workerThread) == 1;
  });
  OnTimerTick();  // waits for the first worker, then for the second
  EXPECT_TRUE(startedAtOnce);
  EXPECT_TRUE(person.Done());
  EXPECT_TRUE(Tidied());
  EXPECT_EQ(Box(), kNoQuestions);
}

TEST_F(LoadWindowTest, APressOrATickWhileTheWorkerIsSuspendedWaitsForTheResume) {
  Person person;
  person.ChoosesFile(PagePath("basic-utf8.html"));
  ClickLoad();
  HANDLE first = g_workerThread;
  ClickPause();  // the worker stops at its next window call, after the dialog
  ASSERT_TRUE(thread_layer::testing::WaitUntilHeld(first, 0ms) ||
              PumpUntil([&] { return thread_layer::testing::WaitUntilHeld(first, 0ms); }));
  bool pressReturned = false;
  bool resumed = false;
  QTimer::singleShot(0, [&] {
    ClickLoad();  // waits for the suspended worker
    pressReturned = true;
    EXPECT_TRUE(resumed) << "the press waited until the worker was resumed";
  });
  QTimer::singleShot(1500, [&] {  // a tick has come meanwhile and waits too
    EXPECT_FALSE(pressReturned);
    EXPECT_EQ(g_workerThread, first);
    resumed = true;
    ClickPause();
  });
  Person second;
  second.CancelsFileDialog(200ms);
  ASSERT_TRUE(PumpUntil([&] { return pressReturned && second.Done() && Tidied(); }));
  EXPECT_EQ(Box(), kNoQuestions);
  EXPECT_EQ(PauseCaption(), Utf16ToGbk(u"暂停"));
}

// The first press suspends the worker in the middle of its load (held at a
// gate until the press), the second resumes it. As above, the steps while
// the worker is held run from the person's timer.
TEST_F(LoadWindowTest, TwoPausePressesSuspendAndResume) {
  support::WorkerGate gate;
  const ScopedOverride<std::function<void()>> holdAfterBatch(load_control::testing::AfterBatch(),
                                                             [&gate] { gate.Hold(); });
  HANDLE worker = nullptr;
  int runningWhenPaused = -1, runningWhenResumed = -1, aliveWhenSuspended = 0;
  Text captionWhenPaused, captionWhenResumed, frozen, later;
  Person person;
  person.ChoosesFile(LargePagePath())
      .When([&] { return gate.Held(); },
            [&] {
              worker = g_workerThread;
              ClickPause();
              runningWhenPaused = g_isRunning;
              captionWhenPaused = PauseCaption();
              gate.Open();  // the worker stops at its next window call
            })
      .When([&] { return thread_layer::testing::WaitUntilHeld(worker, 0ms); }, [&] { frozen = Box(); })
      .Then(
          [&] {
            later = Box();
            aliveWhenSuspended = IsThreadRunning(worker);
            ClickPause();
            runningWhenResumed = g_isRunning;
            captionWhenResumed = PauseCaption();
          },
          300ms);
  ClickLoad();
  ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); })) << "the load never reached the box";
  EXPECT_EQ(runningWhenPaused, 0);
  EXPECT_EQ(captionWhenPaused, Utf16ToGbk(u"恢复"));
  EXPECT_EQ(later, frozen) << "the box does not grow while the worker is suspended";
  EXPECT_NE(frozen, LargePageExpected()) << "paused in the middle of the load";
  EXPECT_EQ(aliveWhenSuspended, 1);
  EXPECT_EQ(runningWhenResumed, 1);
  EXPECT_EQ(captionWhenResumed, Utf16ToGbk(u"暂停"));
  EXPECT_EQ(Box(), LargePageExpected());
}

TEST_F(LoadWindowTest, PausePressAfterTheWorkerEndedFlipsTheCaptionUntilTheTick) {
  Person person;
  person.ChoosesFile(PagePath("basic-utf8.html"), 100ms);
  ClickLoad();
  bool pressed = false;
  QTimer::singleShot(0, [&] {
    // This runs inside a waiting tick, so later ticks return at once and
    // nothing tidies up before the press.
    ASSERT_TRUE(PumpUntil([&] { return IsThreadRunning(g_workerThread) != 1; }));
    ASSERT_NE(g_workerThread, nullptr);
    ClickPause();
    EXPECT_EQ(g_isRunning, 0);
    EXPECT_EQ(PauseCaption(), Utf16ToGbk(u"恢复"));
    pressed = true;
  });
  OnTimerTick();  // waits for the worker, unless a tick waits already
  ASSERT_TRUE(PumpUntil([&] { return pressed && Tidied(); }));
  EXPECT_EQ(PauseCaption(), Utf16ToGbk(u"暂停"));
  EXPECT_EQ(g_isRunning, 0) << "the tick leaves the flag as the press left it";
}

TEST_F(LoadWindowTest, TicksWhileATickWaitsReturnAtOnce) {
  ClickLoad();  // its dialog stays up until the person below
  int nestedReturned = 0;
  Person person;
  person.Then([&] {
          for (int i = 0; i < 3; ++i) {
            OnTimerTick();  // would otherwise wait here for the worker
            ++nestedReturned;
          }
          EXPECT_NE(g_workerThread, nullptr) << "only the waiting tick tidies up";
        }, 100ms)
      .CancelsFileDialog(100ms);
  OnTimerTick();
  EXPECT_EQ(nestedReturned, 3);
  EXPECT_TRUE(Tidied());
  EXPECT_EQ(PauseCaption(), Utf16ToGbk(u"暂停"));
}

TEST_F(LoadWindowTest, PausePressWithoutWorkerDoesNothing) {
  Text before = PauseCaption();
  g_isRunning = 1;
  ClickPause();
  EXPECT_EQ(PauseCaption(), before);
  EXPECT_EQ(g_isRunning, 1);
}

TEST_F(LoadWindowTest, WhenNoThreadCanBeMadeNothingStartsAndTheNextPressTries) {
  {
    ScopedOverride<bool> fails(thread_layer::testing::CreateThreadFails(), true);
    g_isRunning = 0;
    ClickLoad();
    EXPECT_EQ(g_workerThread, nullptr);
    EXPECT_EQ(g_isRunning, 1);
    PumpFor(200ms);
    EXPECT_EQ(VisibleTopLevel<QFileDialog>(), nullptr);
  }
  Person person;
  person.ChoosesFile(PagePath("basic-gbk.html"));
  ClickLoad();
  ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); }));
  EXPECT_EQ(Box(), BasicExpected());
}

TEST(LoadWithoutEngine, TheWindowOpensAndEveryLoadRendersTheEmptyList) {
  CreationFails noEngine;
  support::KeepCurrentDirectory keepDirectory;
  InitGlobals();
  {
    MainWindow window;
    ASSERT_TRUE(window.Load());
    EXPECT_TRUE(gui::WidgetOf(window.Handle())->isVisible());
    Person person;
    person.ChoosesFile(PagePath("basic-utf8.html"));
    QTest::mouseClick(gui::WidgetOf(window.按钮1.Handle()), Qt::LeftButton);
    ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); }));
    EXPECT_EQ(window.编辑框2.Content(), kNoQuestions);
  }
  StopWorkerForExit();
  ReleaseGlobals();
  NewSession();
  thread_layer::EndProcessExitForTests();
}

DWORD WINAPI ReturnAtOnce(void*) { return 0; }

TEST(LoadControl, ThreadStateOfBadHandles) {
  EXPECT_EQ(IsThreadRunning(nullptr), -1);
  HANDLE h = nullptr;
  DWORD id = 0;
  EXPECT_EQ(StartThread(ReturnAtOnce, 0, h, 0, id), 1);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(IsThreadRunning(h), -1) << "not kept: the handle was closed at once";
}

TEST(LoadControl, NoEngineStartsWhileTheProcessExits) {
  thread_layer::BeginProcessExit();
  JsonObject during;
  EXPECT_FALSE(during.Parse("[1]"));
  thread_layer::EndProcessExitForTests();
  JsonObject after;
  EXPECT_TRUE(after.Parse("[1]"));
}

// ---- closing the window during a load: the session ends, the worker with
// it, no dialog stays, and nothing is released under the worker ----

struct CloseCase {
  const char* name;
  // What the person does after pressing 读入, ending with closing the window.
  std::function<void(Person& person)> actions;
  bool inTheMiddle = false;  // the worker is held after its first lines reached the box
};

// The gate of the case that holds its worker in the middle of the load.
support::WorkerGate* g_gate = nullptr;

class CloseDuringLoadTest : public ::testing::TestWithParam<CloseCase> {
 protected:
  void TearDown() override {
    NewSession();
    thread_layer::EndProcessExitForTests();
  }
  support::KeepCurrentDirectory keepDirectory_;
};

QElapsedTimer g_sinceClose;

void CloseTheWindow() {
  g_sinceClose.start();
  TheMainWindow()->Frame().Close();
}

// The worker is held right after its first lines reached the box. Checked
// from the person's timer rather than waited for: a tick may be waiting for
// the held worker beneath.
bool TheFirstLinesCame() { return g_gate->Held(); }
void ExpectTheFirstLines() { EXPECT_FALSE(TheMainWindow()->编辑框2.Content().empty()); }

TEST_P(CloseDuringLoadTest, TheSessionEnds) {
  support::WorkerGate gate;
  g_gate = &gate;
  const ScopedOverride<std::function<void()>> holdAfterBatch(
      load_control::testing::AfterBatch(),
      GetParam().inTheMiddle ? std::function<void()>([&gate] { gate.Hold(); }) : std::function<void()>());
  Person person;
  person.Then([] { OnLoadClicked(); });
  GetParam().actions(person);
  // Only a hang reaches this: it fails the test instead of holding it.
  bool hung = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    hung = true;
    QCoreApplication::exit(1);
  });
  deadline.start(30000);
  g_sinceClose.invalidate();
  EXPECT_EQ(RunSession(TestRuntime()), 0);
  EXPECT_FALSE(hung);
  ASSERT_TRUE(g_sinceClose.isValid());
  // Whatever the worker was doing, closing ends the session at once; only a
  // wait for the worker's script (seconds) would miss this.
  EXPECT_LT(g_sinceClose.elapsed(), 3000);
  EXPECT_TRUE(person.Done());
  EXPECT_EQ(g_workerThread, nullptr);
  EXPECT_EQ(g_json, nullptr);
  EXPECT_EQ(VisibleTopLevel<QDialog>(), nullptr);
}

const CloseCase kCloseCases[] = {
    {"WhileTheDialogIsUp", [](Person& p) { p.Sees<QFileDialog>([](QFileDialog&) {}).Then(CloseTheWindow, 1200ms); }},
    {"WhileTheNoticeIsUp",
     [](Person& p) {
       p.ChoosesFile(PagePath("utf16le-bom.html")).Sees<QMessageBox>([](QMessageBox&) {}).Then(CloseTheWindow, 300ms);
     }},
    {"WhileTheWorkerFillsTheBox",
     [](Person& p) {
       p.ChoosesFile(SamplePath()).When(TheFirstLinesCame, [] {
         ExpectTheFirstLines();
         CloseTheWindow();
       });
     },
     true},
    {"WhileTheWorkerIsSuspended",
     [](Person& p) {
       p.ChoosesFile(SamplePath()).When(TheFirstLinesCame, [] {
         ExpectTheFirstLines();
         OnPauseClicked();
         CloseTheWindow();
       });
     },
     true},
    {"WhileTheWorkerRunsALongScript",
     [](Person& p) {
       p.ChoosesFile((test_files::kData / "hostile" / "long-join.html").string()).Then(CloseTheWindow, 500ms);
     }},
    {"WhileASecondPressWaits",
     [](Person& p) { p.Sees<QFileDialog>([](QFileDialog&) {}).Then(OnLoadClicked).Then(CloseTheWindow, 300ms); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, CloseDuringLoadTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
