#include "app/load_control.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "app/globals.h"
#include "app/main_window.h"
#include "dialogs/common_dialog.h"
#include "extract/load_question_file.h"
#include "platform/core/codepage.h"
#include "platform/gui/gui_runtime.h"
#include "platform/gui/message_box.h"
#include "platform/gui/window_thread.h"
// Last: the Windows names of the cooperative thread calls, for this file alone.
#include "platform/core/thread_names.h"

namespace {

constexpr int kWaitSlice = 1000;

// How long closing the window waits for a worker; the process ends within
// about this long whatever the worker does.
constexpr DWORD kExitGrace = 500;
bool g_workerLeftRunning = false;

// Set while a tick waits for the worker: further ticks return at once, so
// waits do not pile up on the window thread's stack while a worker lives.
bool g_tickWaiting = false;

const Text& PauseCaption() {
  static const Text caption = Utf16ToGbk(u"暂停");
  return caption;
}

const Text& ResumeCaption() {
  static const Text caption = Utf16ToGbk(u"恢复");
  return caption;
}

void SetPauseButtonCaption(const Text& caption) {
  if (MainWindow* window = TheMainWindow()) window->按钮2.SetCaption(caption);
}

// Waits in slices while the worker named by g_workerThread (read afresh each
// time) runs; gives false when the window closed meanwhile.
bool WaitForWorker() {
  while (IsThreadRunning(g_workerThread) == 1) {
    if (gui::IsQuitting()) return false;
    gui::WaitWithMessagePump(kWaitSlice);
  }
  return !gui::IsQuitting();
}

struct BatchPart {
  std::size_t bytes = 0;
  std::size_t lines = 0;
};

// A piece of one line may fill a batch of its own up to this size: a batch
// lays the box's visible end out again, and a long line's text costs the
// box less per byte than short lines (8 MB of one line in 128 KiB pieces:
// 3.8 s to the last line, in 1 MiB pieces 0.81 s and the window thread
// busy 88 ms at most, in one batch 0.36 s but busy 164 ms).
constexpr std::size_t kMostBytesOfALinePiece = std::size_t{1} << 20;

// How much of text goes into a batch with room for so many bytes and lines
// (both above 0): up to a line end where one lies within the room, else
// whole characters up to the room (at least a line piece's), never a CR
// without its LF.
BatchPart PartThatFits(std::string_view text, std::size_t roomBytes, std::size_t roomLines) {
  BatchPart part;
  const std::size_t within = std::min(text.size(), roomBytes);
  while (part.lines < roomLines) {
    const std::size_t end = text.find('\n', part.bytes);
    if (end == std::string_view::npos || end >= within) break;
    part.bytes = end + 1;
    ++part.lines;
  }
  if (part.lines == roomLines) return part;
  if (text.size() <= roomBytes) return {text.size(), part.lines};
  if (part.bytes > 0) return part;
  roomBytes = std::max(roomBytes, kMostBytesOfALinePiece);
  if (text.size() <= roomBytes) return {text.size(), 0};
  std::size_t cut = 0;
  while (cut < text.size()) {
    const bool pair = text::IsLeadByte(static_cast<unsigned char>(text[cut])) && cut + 1 < text.size();
    const std::size_t length = pair ? 2 : 1;
    if (cut > 0 && cut + length > roomBytes) break;
    cut += length;
  }
  if (text[cut - 1] == '\r' && cut < text.size() && text[cut] == '\n') return {cut + 1, 1};
  return {cut, 0};
}

// The worker's view of the window's output box. The window is looked up on
// the window thread, the only one that creates and destroys it; once it is
// gone, or the runtime has shut down, the calls do nothing.
//
// Appends are handed over in batches, in order: a call to the window thread
// for every line would cost more than the line. A batch goes when it is
// large, when it has waited a moment (so the box fills as the load goes and
// a pause takes hold promptly), and at the end of the load. A batch is
// handed over without waiting for the box to take it, so that the load goes
// on meanwhile; the next one waits until it has (one batch at most is ever
// on its way). Before the worker ends, the last one is in the box.
class WindowOutputBox : public OutputBox {
 public:
  WindowOutputBox() = default;
  WindowOutputBox(const WindowOutputBox&) = delete;
  WindowOutputBox& operator=(const WindowOutputBox&) = delete;

  void SetContent(const Text& text) override {
    m_pending.clear();
    m_pendingLines = 0;
    window_thread::WaitForHanded();
    window_thread::Call([&] {
      if (MainWindow* window = TheMainWindow()) window->编辑框2.SetContent(text);
    });
  }

  // A text larger than a batch's room (a script's question of a million
  // line ends, or of megabytes on one line) goes in several batches.
  void Append(const Text& text) override {
    std::string_view rest = text;
    while (!rest.empty()) {
      if (m_pending.empty()) m_since = Clock::now();
      const BatchPart part = PartThatFits(rest, kBatch.bytes - m_pending.size(), kBatch.lines - m_pendingLines);
      m_pending += rest.substr(0, part.bytes);
      m_pendingLines += part.lines;
      rest.remove_prefix(part.bytes);
      if (m_pending.size() >= kBatch.bytes || m_pendingLines >= kBatch.lines ||
          Clock::now() - m_since >= kBatch.wait) {
        Flush();
      }
    }
  }

  void Flush() {
    if (m_pending.empty()) return;
    m_pendingLines = 0;
    window_thread::Hand([batch = std::exchange(m_pending, Text())] {
      if (MainWindow* window = TheMainWindow()) window->编辑框2.Append(batch);
    });
    // A test holds the worker once the batch is in the box, not merely on its way.
    if (const std::function<void()> hold = load_control::testing::AfterBatch().Get()) {
      window_thread::WaitForHanded();
      hold();
    }
  }

  // Until the last batch is in the box.
  void Finish() {
    Flush();
    window_thread::WaitForHanded();
  }

 private:
  using Clock = std::chrono::steady_clock;
  inline static const gui::EditBox::AppendBatch kBatch = gui::EditBox::PreferredBatch();

  Text m_pending;
  std::size_t m_pendingLines = 0;
  Clock::time_point m_since;
};

Text OpenDataFile(const Text& title, const Text& initialFolder) {
  return g_dialog->OpenFile(std::nullopt, title, std::nullopt, std::nullopt, initialFolder);
}

// A notice of the load, shown by the worker without an owner; the worker
// waits until it is closed.
void ShowNotice(const Text& text) {
  MessageBoxA(nullptr, text.c_str(), Utf16NoticeCaption().c_str(), MB_ICONINFORMATION | MB_TASKMODAL);
}

void ShowUtf16Notice() { ShowNotice(Utf16NoticeText()); }
void ShowTooMuchTextNotice() { ShowNotice(TooMuchTextNoticeText()); }

}  // namespace

int StartThread(LPTHREAD_START_ROUTINE entry, int parameter, HANDLE& handle, int keep, DWORD& threadId) {
  handle = CreateThread(nullptr, 0, entry, reinterpret_cast<void*>(static_cast<std::intptr_t>(parameter)), 0,
                        &threadId);
  if (!keep && handle) CloseHandle(handle);
  return handle ? 1 : 0;
}

int IsThreadRunning(HANDLE thread) {
  DWORD r = WaitForSingleObject(thread, 0);
  if (r == WAIT_TIMEOUT) return 1;
  if (r == WAIT_FAILED) return -1;
  return static_cast<int>(r);
}

DWORD WINAPI WorkerEntry(void*) {
  WindowOutputBox box;
  LoadQuestionFile(WorkerLoadHost(), *g_json, box);
  box.Finish();
  return 0;
}

LoadHost WorkerLoadHost() { return {OpenDataFile, gui::ProgramFolder(), ShowUtf16Notice, ShowTooMuchTextNotice}; }

void OnLoadClicked() {
  if (g_workerThread && !WaitForWorker()) return;
  // The old worker has ended: its handle is closed here rather than lost.
  if (g_workerThread) CloseHandle(g_workerThread);
  DWORD threadId = 0;
  StartThread(WorkerEntry, 0, g_workerThread, 1, threadId);
  g_isRunning = 1;
}

void OnPauseClicked() {
  if (!g_workerThread) return;
  if (g_isRunning) {
    SuspendThread(g_workerThread);
    g_isRunning = 0;
    SetPauseButtonCaption(ResumeCaption());
  } else {
    ResumeThread(g_workerThread);
    g_isRunning = 1;
    SetPauseButtonCaption(PauseCaption());
  }
}

void OnTimerTick() {
  if (!g_workerThread || g_tickWaiting) return;
  g_tickWaiting = true;
  bool windowOpen = WaitForWorker();
  g_tickWaiting = false;
  if (!windowOpen) return;
  if (g_workerThread) CloseHandle(g_workerThread);
  g_workerThread = nullptr;
  SetPauseButtonCaption(PauseCaption());
}

void StopWorkerForExit() {
  thread_layer::BeginProcessExit();
  if (!g_workerThread) return;
  if (WaitForSingleObject(g_workerThread, kExitGrace) != WAIT_OBJECT_0) {
    g_workerLeftRunning = true;
    return;
  }
  CloseHandle(g_workerThread);
  g_workerThread = nullptr;
}

bool WorkerLeftRunning() { return g_workerLeftRunning; }

namespace load_control::testing {

Overridable<std::function<void()>>& AfterBatch() {
  static Overridable<std::function<void()>> hook;
  return hook;
}

}  // namespace load_control::testing
