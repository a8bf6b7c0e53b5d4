// The Windows window's time for a load, under Wine or Windows: the real
// window, its worker, timer and box; the open dialog answered at once at
// Windows' own call (its W record filled as Windows fills it). Prints, for
// each page size, the median time from the dialog's answer to the last line
// in the box, and the longest the window thread was busy meanwhile: the
// longest a message posted to it every 10 ms waited (posted messages come
// before input, so this is how long a click could wait), and the largest gap
// between two ticks of a 10 ms timer (timers come after everything else, so
// a thread that is never idle starves them while still answering).
// With --pages, any pages once each (hostile ones): the time to the end of
// the load, the longest busy time, the box's size, the notices closed (as a
// person would, at once) and the process's peak memory so far (run one page
// per process for a page's own peak).
//
//   bench_window_load_windows [--sizes 2000,10000,50000] [--runs 5]
//   bench_window_load_windows --pages PAGE...
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/load_control.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/core/codepage.h"
#include "platform/dialogs/win32/commdlg_windows_testing.h"
#include "platform/gui/gui_runtime.h"
#include "support/generated_page.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring g_answer;
Clock::time_point g_answered;

BOOL AnswerAtOnce(OPENFILENAMEW* record) {
  std::copy(g_answer.begin(), g_answer.end(), record->lpstrFile);
  record->lpstrFile[g_answer.size()] = L'\0';
  g_answered = Clock::now();
  return TRUE;
}

UINT_PTR g_timer = 0;
Clock::time_point g_lastTick;
double g_longestGapMs = 0;

// A notice of the load (a message box of this process) is closed at once.
int g_noticesClosed = 0;

BOOL CALLBACK CloseNotice(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(className) == L"#32770") {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    ++g_noticesClosed;
  }
  return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  EnumWindows(CloseNotice, 0);
  const Clock::time_point now = Clock::now();
  g_longestGapMs = std::max(g_longestGapMs, std::chrono::duration<double, std::milli>(now - g_lastTick).count());
  g_lastTick = now;
}

// A ping posted to a window of the window thread every 10 ms, once the last
// one was answered: how long each waited.
std::atomic<bool> g_pingAnswered{true};
std::atomic<long long> g_pingPosted{0};  // steady clock ticks
double g_longestPingMs = 0;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
  const Clock::time_point posted{Clock::duration(g_pingPosted.load())};
  g_longestPingMs = std::max(g_longestPingMs, std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
  g_pingAnswered = true;
  return 0;
}

class Pinger {
 public:
  explicit Pinger(HWND probe) : m_thread([this, probe] {
      while (!m_stop) {
        if (g_pingAnswered.exchange(false)) {
          g_pingPosted = Clock::now().time_since_epoch().count();
          PostMessageW(probe, WM_APP, 0, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }) {}
  Pinger(const Pinger&) = delete;
  Pinger& operator=(const Pinger&) = delete;
  ~Pinger() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

struct Measured {
  double ms;
  double longestPingMs;
  double longestGapMs;
  bool complete;
  std::size_t boxBytes;
};

Measured LoadOnce(const std::wstring& page, std::size_t expectedLength) {
  g_answer = page;
  OnLoadClicked();
  g_lastTick = Clock::now();
  g_longestGapMs = 0;
  g_longestPingMs = 0;
  Clock::time_point done{};
  const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
  for (;;) {
    gui::WaitWithMessagePump(1);
    MainWindow* window = TheMainWindow();
    if (IsThreadRunning(g_workerThread) != 1 && window) {
      done = Clock::now();
      break;
    }
    if (Clock::now() > deadline) break;
  }
  OnTimerTick();
  const std::size_t boxBytes = TheMainWindow() ? TheMainWindow()->编辑框2.Content().size() : 0;
  return {std::chrono::duration<double, std::milli>(done - g_answered).count(), g_longestPingMs, g_longestGapMs,
          boxBytes == expectedLength, boxBytes};
}

double PeakMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}

void MeasurePages(const std::vector<std::wstring>& pages) {
  std::printf("times in ms, memory in MiB; busy = the longest a posted message waited; limit = 256 MiB + 16 x page\n");
  std::printf("%-40s %9s | %9s %8s %8s %8s %7s | %8s %8s\n", "page", "KiB", "load", "busy", "gap", "box MiB",
              "notices", "peak", "limit");
  for (const std::wstring& page : pages) {
    g_noticesClosed = 0;
    const Measured m = LoadOnce(page, 0);
    const double pageMiB = static_cast<double>(std::filesystem::file_size(page)) / (1 << 20);
    std::printf("%-40s %9.1f | %9.0f %8.0f %8.0f %8.1f %7d | %8.1f %8.1f\n",
                std::filesystem::path(page).filename().string().c_str(), pageMiB * 1024, m.ms, m.longestPingMs,
                m.longestGapMs, static_cast<double>(m.boxBytes) / (1 << 20), g_noticesClosed, PeakMiB(),
                256 + 16 * pageMiB);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {2000, 10000, 50000};
  int runs = 5;
  std::vector<std::wstring> pages;
  if (argc >= 3 && std::string(argv[1]) == "--pages") {
    for (int i = 2; i < argc; ++i) pages.push_back(std::filesystem::absolute(argv[i]).wstring());
  }
  for (int i = 1; pages.empty() && i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::atoi(argv[i + 1]);
    if (option == "--sizes") {
      sizes.clear();
      for (std::string list = argv[i + 1]; !list.empty();) {
        const std::size_t comma = list.find(',');
        sizes.push_back(std::atoi(list.substr(0, comma).c_str()));
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
      }
    }
  }
  gui::Runtime runtime(argc, argv);
  InitGlobals();
  MainWindow window;
  if (!window.Load()) return 1;
  const ScopedOverride<commdlg::testing::SystemDialogs> standIn(
      commdlg::testing::WideDialogs(),
      commdlg::testing::SystemDialogs{AnswerAtOnce, AnswerAtOnce, AnswerAtOnce, AnswerAtOnce, nullptr});
  g_timer = SetTimer(nullptr, 0, 10, Tick);
  WNDCLASSW probeClass{};
  probeClass.lpfnWndProc = ProbeProc;
  probeClass.lpszClassName = L"examtext-bench-probe";
  RegisterClassW(&probeClass);
  HWND probe = CreateWindowW(probeClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const Pinger pinger(probe);
  if (!pages.empty()) {
    MeasurePages(pages);
    KillTimer(nullptr, g_timer);
    StopWorkerForExit();
    return 0;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "examtext-window-bench";
  std::filesystem::create_directories(folder);
  std::printf("%-10s %14s %18s %16s\n", "questions", "load ms", "longest busy ms", "timer gap ms");
  for (int questions : sizes) {
    const std::filesystem::path path = folder / ("page-" + std::to_string(questions) + ".html");
    std::ofstream(path, std::ios::binary) << sample::GeneratedPage(questions);
    const std::size_t expected = Utf8ToGbkText(sample::GeneratedPageTextUtf8(questions)).size();
    std::vector<double> times, pings, gaps;
    bool complete = true;
    for (int r = 0; r < runs; ++r) {
      const Measured m = LoadOnce(path.wstring(), expected);
      times.push_back(m.ms);
      pings.push_back(m.longestPingMs);
      gaps.push_back(m.longestGapMs);
      complete = complete && m.complete;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-10d %14.0f %18.0f %16.0f%s\n", questions, times[times.size() / 2],
                *std::max_element(pings.begin(), pings.end()), *std::max_element(gaps.begin(), gaps.end()),
                complete ? "" : "  (the box was not complete)");
  }
  KillTimer(nullptr, g_timer);
  std::filesystem::remove_all(folder);
  StopWorkerForExit();
  return 0;
}
