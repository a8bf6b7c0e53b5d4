// Whole loads of generated pages, side by side with what a user would do
// without the tool: examtext-cli beside a grep | sed | jq pipeline and a
// short Python script on the same page (median of several runs each, the
// outputs compared), and the window's time from the file dialog's close to
// the last line in the box. Every measurement runs in a process of its own,
// so that peak memory (ru_maxrss) figures do not mix.
//
//   bench_load_bench [--sizes 100,2000,10000] [--runs 5] [--keep DIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/load_control.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/core/file.h"
#include "platform/gui/gui_runtime.h"
#include "platform/gui/qt/gui_handle.h"
#include "support/generated_page.h"
#include "support/person.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kPeers = EXAMTEXT_BENCH_PEERS;

struct Run {
  bool ok = false;
  double ms = 0;
  long peakKiB = 0;
};

struct Series {
  bool ok = false;
  double medianMs = 0;
  long peakKiB = 0;
};

Series Summarise(const std::vector<Run>& runs) {
  Series series{!runs.empty(), 0, 0};
  std::vector<double> times;
  for (const Run& run : runs) {
    series.ok = series.ok && run.ok;
    times.push_back(run.ms);
    series.peakKiB = std::max(series.peakKiB, run.peakKiB);
  }
  if (times.empty()) return {};
  std::sort(times.begin(), times.end());
  series.medianMs = times[times.size() / 2];
  return series;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    if (access((fs::path(dirs.substr(from, colon - from)) / program).c_str(), X_OK) == 0) return true;
    from = colon + 1;
  }
  return false;
}

// The program with its output into a file: wall time and peak memory.
Run Spawn(std::vector<std::string> argv, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Run run;
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// ---- the window, in a child process: the real window, button, dialog and
// worker, offscreen; a stand-in person types the page's path into the file
// dialog and presses Enter. The time runs from the dialog's close to the
// worker's end, which comes after its last line is in the box.

double WindowLoadMs(const fs::path& page) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "bench_load_bench";
  char* argv[] = {name, nullptr};
  gui::Runtime runtime(argc, argv);
  InitGlobals();
  double result = -1;
  {
    MainWindow window;
    if (!window.Load()) return -1;
    QWidget* frame = gui::WidgetOf(window.Handle());
    auto* load = frame ? frame->findChild<QPushButton*>(QString::fromUtf8("按钮1")) : nullptr;
    if (!load) return -1;

    std::optional<Clock::time_point> closed, ended;
    support::Person person;
    person
        .Sees<QFileDialog>([&](QFileDialog& dialog) {
          QObject::connect(&dialog, &QDialog::finished, [&] { closed = Clock::now(); });
        })
        .ChoosesFile(page.string());
    // A probe of its own: it fires inside whatever loop the window thread
    // runs, a tick's wait for the worker included.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (closed && !ended && g_workerThread && IsThreadRunning(g_workerThread) != 1) ended = Clock::now();
    });
    probe.start(1);
    QTest::mouseClick(load, Qt::LeftButton);
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!ended && Clock::now() < deadline) gui::WaitWithMessagePump(5);
    if (ended) result = std::chrono::duration<double, std::milli>(*ended - *closed).count();
    StopWorkerForExit();
  }
  ReleaseGlobals();
  return result;
}

Run MeasureWindow(const fs::path& page) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string report = std::to_string(WindowLoadMs(page));
    const bool written = write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[64];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  Run run;
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.ms = std::atof(report.c_str());
    run.ok = run.ms >= 0;
    run.peakKiB = usage.ru_maxrss;
  }
  return run;
}

std::vector<int> ParseSizes(const std::string& list) {
  std::vector<int> sizes;
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const int size = std::atoi(list.substr(from, comma - from).c_str());
    if (size > 0) sizes.push_back(size);
    from = comma + 1;
  }
  return sizes;
}

std::string Figure(const Series& s) {
  if (!s.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s.medianMs);
  return text;
}

std::string Ratio(const Series& a, const Series& b) {
  if (!a.ok || !b.ok || b.medianMs <= 0) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", a.medianMs / b.medianMs);
  return text;
}

std::string Contents(const fs::path& file) { return ReadDataFile(file.string()).bytes; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {100, 2000, 10000};
  int runs = 5;
  fs::path keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sizes" && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_load_bench [--sizes 100,2000,10000] [--runs 5] [--keep DIR]\n");
      return 64;
    }
  }
  const fs::path cli = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "examtext-cli";
  if (sizes.empty() || !fs::exists(cli)) {
    std::fprintf(stderr, "bench_load_bench: no sizes, or no program at %s\n", cli.c_str());
    return 64;
  }
  const bool haveJq = OnPath("jq"), havePython = OnPath("python3");
  const fs::path dir = keep.empty() ? fs::temp_directory_path() / ("examtext-load-bench-" + std::to_string(getpid())) : keep;
  fs::create_directories(dir);

  std::printf("median of %d runs each; times in ms; peak = ru_maxrss in MiB; the window runs offscreen\n", runs);
  std::printf("goals: cli <= 0.5 x jq at 2,000 questions, <= 0.5 x the faster peer at 10,000; window <= 30 ms at "
              "100, <= 500 ms at 2,000; peak <= 64 MiB + 10 x page\n\n");
  std::printf("%9s %8s | %8s %8s %8s | %6s %7s | %9s | %8s %8s %8s | %s\n", "questions", "page MiB", "cli", "jq",
              "python", "cli/jq", "cli/best", "window", "cli peak", "win peak", "limit", "same text");
  bool goalsMet = true;
  for (int size : sizes) {
    const fs::path page = dir / ("page-" + std::to_string(size) + ".html");
    std::ofstream(page, std::ios::binary) << sample::GeneratedPage(size);
    sync();  // the page's writing done with before anything is timed
    const double pageMiB = static_cast<double>(fs::file_size(page)) / (1 << 20);
    const fs::path cliOut = dir / "cli.txt", jqOut = dir / "jq.txt", pyOut = dir / "python.txt";

    // Each program once for its text, then the timed runs into /dev/null,
    // taken in turns so that the machine's ups and downs fall on all three.
    const std::vector<std::string> cliArgs = {cli.string(), page.string()};
    const std::vector<std::string> jqArgs = {"sh", (kPeers / "jq-pipeline.sh").string(), page.string()};
    const std::vector<std::string> pyArgs = {"python3", (kPeers / "render.py").string(), page.string()};
    Spawn(cliArgs, cliOut);
    if (haveJq) Spawn(jqArgs, jqOut);
    if (havePython) Spawn(pyArgs, pyOut);
    sync();
    std::vector<Run> cliRuns, jqRuns, pyRuns;
    for (int i = 0; i < runs; ++i) {
      cliRuns.push_back(Spawn(cliArgs, "/dev/null"));
      if (haveJq) jqRuns.push_back(Spawn(jqArgs, "/dev/null"));
      if (havePython) pyRuns.push_back(Spawn(pyArgs, "/dev/null"));
    }
    const Series cliTimes = Summarise(cliRuns);
    const Series jq = Summarise(jqRuns), python = Summarise(pyRuns);
    std::vector<Run> windowRuns;
    for (int i = 0; i < std::max(1, runs / 2); ++i) windowRuns.push_back(MeasureWindow(page));
    const Series window = Summarise(windowRuns);

    const std::string expected = sample::GeneratedPageTextUtf8(size);
    const bool same = Contents(cliOut) == expected && (!jq.ok || Contents(jqOut) == expected) &&
                      (!python.ok || Contents(pyOut) == expected);
    const Series& best = !python.ok || (jq.ok && jq.medianMs < python.medianMs) ? jq : python;
    const double limitMiB = 64 + 10 * pageMiB;
    std::printf("%9d %8.2f | %8s %8s %8s | %6s %7s | %9s | %8.1f %8.1f %8.1f | %s\n", size, pageMiB,
                Figure(cliTimes).c_str(), Figure(jq).c_str(), Figure(python).c_str(), Ratio(cliTimes, jq).c_str(),
                Ratio(cliTimes, best).c_str(), Figure(window).c_str(), cliTimes.peakKiB / 1024.0,
                window.peakKiB / 1024.0, limitMiB, same ? "yes" : "NO");
    std::fflush(stdout);

    bool met = same && cliTimes.ok && window.ok && cliTimes.peakKiB / 1024.0 <= limitMiB;
    if (size >= 2000 && size < 10000 && jq.ok) met = met && cliTimes.medianMs <= 0.5 * jq.medianMs;
    if (size >= 10000 && best.ok) met = met && cliTimes.medianMs <= 0.5 * best.medianMs;
    if (size <= 100) met = met && window.medianMs <= 30;
    if (size == 2000) met = met && window.medianMs <= 500;
    goalsMet = goalsMet && met;
  }
  if (!haveJq || !havePython) std::printf("\n(jq or python3 missing: tools/install-deps.sh installs both)\n");
  std::printf("\ngoals %s\n", goalsMet ? "met" : "NOT met");
  if (keep.empty()) fs::remove_all(dir);
  return goalsMet ? 0 : 1;
}
