// Whole loads of generated pages, side by side with what a user would do
// without the tool: examtext-cli beside a grep | sed | jq pipeline, a short
// Python script and `cat` of the page (the floor), in turns (median of
// several runs each, the outputs compared); the window's time from the file
// dialog's close to the last line in the box, and the longest the window
// thread was busy meanwhile; with --windows, the CPU time of the Windows
// examtext-cli.exe under Wine beside the Linux program's. Every measurement
// runs in a process of its own, so that peak memory figures do not mix. It
// ends by saying "goals met" or which goals are missed.
//
//   bench_load_bench [--sizes 100,2000,10000,20000,50000] [--runs 7] [--keep DIR] [--windows EXE]
//   bench_load_bench --pages PAGE...   # any pages once each (hostile ones): time, status, memory
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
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
  double cpuMs = 0;   // user and system time of the process and its children
  double gapMs = 0;   // the window: the longest its thread was busy during the load
  double firstTextMs = 0;  // the window: from the dialog's close to its first text
  long peakKiB = 0;
  int status = -1;  // the exit status, when the program exited
};

struct Series {
  bool ok = false;
  double medianMs = 0;
  double medianCpuMs = 0;
  double medianFirstTextMs = 0;
  double longestGapMs = 0;
  long peakKiB = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Series Summarise(const std::vector<Run>& runs) {
  if (runs.empty()) return {};
  Series series{true, 0, 0, 0, 0, 0};
  std::vector<double> times, cpu, first;
  for (const Run& run : runs) {
    series.ok = series.ok && run.ok;
    times.push_back(run.ms);
    cpu.push_back(run.cpuMs);
    first.push_back(run.firstTextMs);
    series.longestGapMs = std::max(series.longestGapMs, run.gapMs);
    series.peakKiB = std::max(series.peakKiB, run.peakKiB);
  }
  series.medianMs = Median(times);
  series.medianCpuMs = Median(cpu);
  series.medianFirstTextMs = Median(first);
  return series;
}

double CpuMs(const rusage& usage) {
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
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
// extraEnvironment ("NAME=value") is added to this process's.
Run Spawn(std::vector<std::string> argv, const fs::path& output, std::vector<std::string> extraEnvironment = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  for (std::string& e : extraEnvironment) environment.push_back(e.data());
  environment.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  Run run;
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.cpuMs = CpuMs(usage);
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// ---- the window, in a child process: the real window, button, dialog and
// worker, offscreen; a stand-in person types the page's path into the file
// dialog and presses Enter. The time runs from the dialog's close to the
// worker's end, which comes after its last line is in the box.

struct WindowLoad {
  double ms = -1;
  double firstTextMs = -1;  // from the dialog's close to the first text in the box
  double longestGapMs = 0;
};

WindowLoad MeasureWindowLoad(const fs::path& page) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "bench_load_bench";
  char* argv[] = {name, nullptr};
  gui::Runtime runtime(argc, argv);
  InitGlobals();
  WindowLoad result;
  {
    MainWindow window;
    if (!window.Load()) return result;
    QWidget* frame = gui::WidgetOf(window.Handle());
    auto* load = frame ? frame->findChild<QPushButton*>(QString::fromUtf8("按钮1")) : nullptr;
    if (!load) return result;

    std::optional<Clock::time_point> closed, ended, firstText;
    auto* box = frame->findChild<QPlainTextEdit*>();
    if (!box) return result;
    QObject::connect(box, &QPlainTextEdit::textChanged, [&] {
      if (closed && !firstText && !box->document()->isEmpty()) firstText = Clock::now();
    });
    support::Person person;
    person
        .Sees<QFileDialog>([&](QFileDialog& dialog) {
          QObject::connect(&dialog, &QDialog::finished, [&] { closed = Clock::now(); });
        })
        .ChoosesFile(page.string());
    // A probe of its own: it fires inside whatever loop the window thread
    // runs, a tick's wait for the worker included; the time between two of
    // its firings is how long the window could not answer.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    std::optional<Clock::time_point> lastFired;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      if (closed && !ended && lastFired) {
        result.longestGapMs =
            std::max(result.longestGapMs, std::chrono::duration<double, std::milli>(now - *lastFired).count());
      }
      lastFired = now;
      // The window's own timer may have reaped the ended worker first.
      if (closed && !ended && (!g_workerThread || IsThreadRunning(g_workerThread) != 1)) ended = now;
    });
    probe.start(1);
    // A notice (the load's text at its bound) is read and closed, as a
    // person would.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
      // The worker's notice has no owner and is not modal: looked for among
      // the top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* notice = qobject_cast<QMessageBox*>(widget);
        if (notice && notice->isVisible()) QTest::keyClick(notice, Qt::Key_Return);
      }
    });
    reader.start(20);
    QTest::mouseClick(load, Qt::LeftButton);
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!ended && Clock::now() < deadline) gui::WaitWithMessagePump(5);
    if (ended) result.ms = std::chrono::duration<double, std::milli>(*ended - *closed).count();
    if (firstText) result.firstTextMs = std::chrono::duration<double, std::milli>(*firstText - *closed).count();
    StopWorkerForExit();
  }
  ReleaseGlobals();
  return result;
}

// The peak of this process's own memory (its high-water mark).
long OwnPeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The window's load in a process of its own: this program executed afresh
// (a fork, or the memory it copies, would count this process's memory as
// the window's), reporting on its standard output.
int WindowChild(const fs::path& page) {
  const WindowLoad load = MeasureWindowLoad(page);
  std::printf("%f %f %f %ld\n", load.ms, load.longestGapMs, load.firstTextMs, OwnPeakKiB());
  return 0;
}

Run MeasureWindow(const fs::path& page) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path report = fs::temp_directory_path() / ("examtext-window-" + std::to_string(getpid()) + ".txt");
  const Run spawned = Spawn({self.string(), "--window-child", page.string()}, report);
  std::ifstream in(report);
  Run run;
  double ms = -1, gap = 0, first = -1;
  long peak = 0;
  if (spawned.ok && (in >> ms >> gap >> first >> peak)) {
    run.ms = ms;
    run.gapMs = gap;
    run.firstTextMs = first;
    run.peakKiB = peak;
    run.ok = ms >= 0 && first >= 0;
  }
  fs::remove(report);
  return run;
}

// A program's peak memory, as /usr/bin/time measures its own child: a
// process spawned from this one would count this one's memory as well (the
// kernel takes the largest of what its process ever held). 0 when there is
// no /usr/bin/time.
long PeakKiB(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {}) {
  if (access("/usr/bin/time", X_OK) != 0) return 0;
  const fs::path report = fs::temp_directory_path() / ("examtext-peak-" + std::to_string(getpid()) + ".txt");
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
  timed.insert(timed.end(), argv.begin(), argv.end());
  Spawn(timed, "/dev/null", extraEnvironment);
  // The figure is the report's last word (a failed status is said before it).
  long peak = 0;
  std::ifstream in(report);
  for (std::string word; in >> word;) peak = std::strtol(word.c_str(), nullptr, 10);
  fs::remove(report);
  return peak;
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

// A goal and whether a figure meets it, said in the summary when missed.
struct Goals {
  std::vector<std::string> missed;
  void Check(bool met, const std::string& what) {
    if (!met) missed.push_back(what);
  }
};

// A figure in a goal's words: format has one %f-like conversion.
std::string Format(const char* format, double figure) {
  char text[160];
  std::snprintf(text, sizeof text, format, figure);
  return text;
}

// The Windows program under Wine, in the project's prefix, on the same page.
std::vector<std::string> WineArgs(const fs::path& exe, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {(kPeers / ".." / ".." / "tools" / "wine-run.sh").lexically_normal().string(),
                                   exe.string()};
  for (const std::string& arg : args) argv.push_back(arg.front() == '/' ? "Z:" + arg : arg);
  return argv;
}

// Each page once, through the CLI and the window: how long until the load
// ends, its status and text, the longest the window could not answer, and
// each program's peak memory beside the window's bound.
int MeasurePages(const fs::path& cli, const std::vector<fs::path>& pages) {
  std::printf("times in ms, memory in MiB; gap = the longest the window thread was busy; limit = 256 MiB + 16 x page\n");
  std::printf("%-40s %9s | %9s %6s %8s %8s | %9s %7s %8s %8s\n", "page", "KiB", "cli", "status", "out MiB",
              "cli peak", "window", "gap", "win peak", "limit");
  const fs::path out = fs::temp_directory_path() / ("examtext-pages-" + std::to_string(getpid()) + ".txt");
  for (const fs::path& page : pages) {
    const Run run = Spawn({cli.string(), page.string()}, out);
    const double outMiB = fs::exists(out) ? static_cast<double>(fs::file_size(out)) / (1 << 20) : 0;
    const long cliPeak = PeakKiB({cli.string(), page.string()});
    const Run window = MeasureWindow(page);
    const double pageMiB = static_cast<double>(fs::file_size(page)) / (1 << 20);
    std::printf("%-40s %9.1f | %9.1f %6d %8.1f %8.1f | %9.1f %7.1f %8.1f %8.1f\n", page.filename().c_str(),
                pageMiB * 1024, run.ms, run.status, outMiB, cliPeak / 1024.0, window.ms, window.gapMs,
                window.peakKiB / 1024.0, 256 + 16 * pageMiB);
    std::fflush(stdout);
  }
  fs::remove(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--window-child") return WindowChild(argv[2]);
  if (argc >= 3 && std::string(argv[1]) == "--pages") {
    const fs::path cli = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "examtext-cli";
    // Absolute: the dialog would take a relative name from its own folder.
    std::vector<fs::path> pages;
    for (int i = 2; i < argc; ++i) pages.push_back(fs::absolute(argv[i]));
    return MeasurePages(cli, pages);
  }
  std::vector<int> sizes = {100, 2000, 10000, 20000, 50000};
  int runs = 7;
  fs::path keep, windowsCli;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sizes" && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (arg == "--windows" && i + 1 < argc) {
      windowsCli = fs::absolute(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: bench_load_bench [--sizes 100,2000,10000,20000,50000] [--runs 7] [--keep DIR] "
                   "[--windows build-windows-x64/app/examtext-cli.exe]\n");
      return 64;
    }
  }
  const fs::path cli = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "examtext-cli";
  if (sizes.empty() || !fs::exists(cli) || (!windowsCli.empty() && !fs::exists(windowsCli))) {
    std::fprintf(stderr, "bench_load_bench: no sizes, or no program at %s or %s\n", cli.c_str(), windowsCli.c_str());
    return 64;
  }
  const bool haveJq = OnPath("jq"), havePython = OnPath("python3");
  const fs::path dir = keep.empty() ? fs::temp_directory_path() / ("examtext-load-bench-" + std::to_string(getpid())) : keep;
  fs::create_directories(dir);

  // The Windows program's CPU against the Linux one's: a 32-bit build
  // under Wine pays more for its 64-bit arithmetic.
  const bool windows32 = windowsCli.string().find("x86") != std::string::npos;
  const double windowsGoal = windows32 ? 2.0 : 1.5;
  std::printf("median of %d runs each; times in ms; gap = the longest the window thread was busy during a load; "
              "first = from the dialog's close to the first text in the box; peak = the high-water mark in MiB; the window "
              "runs offscreen\n", runs);
  std::printf("goals: cli <= 0.1 x the faster peer from 2,000 questions on, <= 30 x cat at 50,000; window first text "
              "<= 50 ms and last line <= cli + 100 ms at 10,000, gap <= 50 ms; cli peak <= 2 x page + 32 MiB at "
              "50,000, window peak <= 256 MiB + 16 x page; ids: <= 1.3 x the page without at 2,000 and 10,000, "
              "and the same text at every size, through the engine too%s\n\n",
              windowsCli.empty() ? "" : Format("; Windows CPU per page (less Wine's start) <= %.1f x Linux", windowsGoal).c_str());
  std::printf("%9s %8s | %8s %7s %6s | %8s %8s %8s | %9s %6s %6s | %8s %8s %8s", "questions", "page MiB", "cli", "cat",
              "x cat", "jq", "python", "cli/best", "window", "first", "gap", "cli peak", "win peak", "limit");
  if (!windowsCli.empty()) std::printf(" | %8s %8s %8s %5s", "cpu lin", "start", "cpu win", "ratio");
  std::printf(" | %s\n", "same text");

  // Wine's own start is taken off the Windows program's CPU per page; it
  // is measured in the same turns as each page's runs, as it drifts with
  // the machine.
  const std::vector<std::string> startArgs = windowsCli.empty() ? std::vector<std::string>{}
                                                                : WineArgs(windowsCli, {"--version"});
  Goals goals;
  struct IdFigures {
    int size;
    Series plain, ids, engine;
    bool same = false;
  };
  std::vector<IdFigures> idFigures;
  for (int size : sizes) {
    const fs::path page = dir / ("page-" + std::to_string(size) + ".html");
    std::ofstream(page, std::ios::binary) << sample::GeneratedPage(size);
    const fs::path idPage = dir / ("ids-" + std::to_string(size) + ".html");
    std::ofstream(idPage, std::ios::binary) << sample::GeneratedPage(size, {.ids = true});
    sync();  // the pages' writing done with before anything is timed
    const double pageMiB = static_cast<double>(fs::file_size(page)) / (1 << 20);
    const fs::path cliOut = dir / "cli.txt", jqOut = dir / "jq.txt", pyOut = dir / "python.txt";
    const fs::path winOut = dir / "windows.txt", idOut = dir / "ids.txt", engineOut = dir / "engine.txt";

    // Each program once for its text, then the timed runs into /dev/null,
    // taken in turns so that the machine's ups and downs fall on all.
    const std::vector<std::string> cliArgs = {cli.string(), page.string()};
    const std::vector<std::string> idArgs = {cli.string(), idPage.string()};
    const std::vector<std::string> catArgs = {"cat", page.string()};
    const std::vector<std::string> jqArgs = {"sh", (kPeers / "jq-pipeline.sh").string(), page.string()};
    const std::vector<std::string> pyArgs = {"python3", (kPeers / "render.py").string(), page.string()};
    const std::vector<std::string> winArgs = windowsCli.empty() ? std::vector<std::string>{}
                                                                : WineArgs(windowsCli, {page.string()});
    const std::vector<std::string> throughTheEngine = {"EXAMTEXT_ONE_ENGINE=1"};
    Spawn(cliArgs, cliOut);
    Spawn(idArgs, idOut);
    if (haveJq) Spawn(jqArgs, jqOut);
    if (havePython) Spawn(pyArgs, pyOut);
    if (!winArgs.empty()) Spawn(winArgs, winOut);
    sync();
    std::vector<Run> cliRuns, idRuns, catRuns, jqRuns, pyRuns, winRuns, startRuns, engineRuns;
    for (int i = 0; i < runs; ++i) {
      cliRuns.push_back(Spawn(cliArgs, "/dev/null"));
      idRuns.push_back(Spawn(idArgs, "/dev/null"));
      catRuns.push_back(Spawn(catArgs, "/dev/null"));
      if (haveJq) jqRuns.push_back(Spawn(jqArgs, "/dev/null"));
      if (havePython) pyRuns.push_back(Spawn(pyArgs, "/dev/null"));
      if (!winArgs.empty()) winRuns.push_back(Spawn(winArgs, "/dev/null"));
      if (!startArgs.empty()) startRuns.push_back(Spawn(startArgs, "/dev/null"));
    }
    // The id page through the engine: slower, so once for its text and its time.
    engineRuns.push_back(Spawn(idArgs, engineOut, throughTheEngine));
    Series cliTimes = Summarise(cliRuns);
    cliTimes.peakKiB = PeakKiB(cliArgs);
    const Series cat = Summarise(catRuns), ids = Summarise(idRuns);
    const Series jq = Summarise(jqRuns), python = Summarise(pyRuns), windows = Summarise(winRuns);
    const Series engine = Summarise(engineRuns);
    std::vector<Run> windowRuns;
    for (int i = 0; i < runs; ++i) windowRuns.push_back(MeasureWindow(page));
    const Series window = Summarise(windowRuns);

    const std::string expected = sample::GeneratedPageTextUtf8(size);
    const bool same = Contents(cliOut) == expected && (!jq.ok || Contents(jqOut) == expected) &&
                      (!python.ok || Contents(pyOut) == expected) && (!windows.ok || Contents(winOut) == expected);
    const bool idsSame = Contents(idOut) == expected && Contents(engineOut) == expected;
    idFigures.push_back({size, cliTimes, ids, engine, idsSame});
    const Series& best = !python.ok || (jq.ok && jq.medianMs < python.medianMs) ? jq : python;
    const double windowLimitMiB = 256 + 16 * pageMiB;
    const double cliLimitMiB = 32 + 2 * pageMiB;
    std::printf("%9d %8.2f | %8s %7s %6s | %8s %8s %8s | %9s %6.1f %6.1f | %8.1f %8.1f %8.1f", size, pageMiB,
                Figure(cliTimes).c_str(), Figure(cat).c_str(), Ratio(cliTimes, cat).c_str(), Figure(jq).c_str(),
                Figure(python).c_str(), Ratio(cliTimes, best).c_str(), Figure(window).c_str(),
                window.medianFirstTextMs, window.longestGapMs, cliTimes.peakKiB / 1024.0, window.peakKiB / 1024.0,
                windowLimitMiB);
    const double wineStartCpuMs = Summarise(startRuns).medianCpuMs;
    const double windowsCpuMs = windows.medianCpuMs - wineStartCpuMs;
    const double cpuRatio = cliTimes.medianCpuMs > 0 ? windowsCpuMs / cliTimes.medianCpuMs : 0;
    if (!windowsCli.empty()) {
      std::printf(" | %8.1f %8.1f %8.1f %5.2f", cliTimes.medianCpuMs, wineStartCpuMs, windowsCpuMs, cpuRatio);
    }
    std::printf(" | %s\n", same ? "yes" : "NO");
    std::fflush(stdout);

    const std::string at = " at " + std::to_string(size);
    goals.Check(same, "the same text" + at);
    goals.Check(idsSame, "the same text for the page with ids, on the fast path and through the engine" + at);
    goals.Check(cliTimes.ok && window.ok && ids.ok && engine.ok, "every run ended well" + at);
    goals.Check(window.peakKiB / 1024.0 <= windowLimitMiB, "window peak memory" + at);
    goals.Check(window.longestGapMs <= 50, Format("window gap %.0f ms > 50", window.longestGapMs) + at);
    if (size >= 2000 && best.ok) {
      const double ratio = cliTimes.medianMs / best.medianMs;
      goals.Check(ratio <= 0.1, Format("cli %.2f x the faster peer > 0.1", ratio) + at);
    }
    if (size == 2000 || size == 10000) {
      const double ratio = ids.medianMs / cliTimes.medianMs;
      goals.Check(ratio <= 1.3, Format("the page with ids %.2f x the page without > 1.3", ratio) + at);
    }
    if (size == 10000) {
      goals.Check(window.medianFirstTextMs <= 50, Format("window first text %.0f ms > 50", window.medianFirstTextMs) + at);
      goals.Check(window.medianMs <= cliTimes.medianMs + 100,
                  Format("window last line %.0f ms > cli + 100", window.medianMs) + at);
    }
    if (size == 50000) {
      goals.Check(cliTimes.medianMs <= 30 * cat.medianMs, Format("cli %.0f x cat > 30", cliTimes.medianMs / cat.medianMs) + at);
      goals.Check(cliTimes.peakKiB > 0, "the cli's peak measured (/usr/bin/time: tools/install-deps.sh bench)" + at);
      goals.Check(cliTimes.peakKiB / 1024.0 <= cliLimitMiB,
                  Format("cli peak %.0f MiB > 2 x page + 32 MiB", cliTimes.peakKiB / 1024.0) + at);
    }
    if (!windowsCli.empty() && size >= 2000) {
      goals.Check(windows.ok, "the Windows program ended well" + at);
      goals.Check(cpuRatio <= windowsGoal, Format("Windows CPU %.2f x Linux", cpuRatio) + Format(" > %.1f", windowsGoal) + at);
    }
  }
  std::printf("\n%9s | %8s %8s %6s | %10s | %s\n", "questions", "cli", "ids", "ratio", "engine", "same text");
  for (const IdFigures& f : idFigures) {
    std::printf("%9d | %8s %8s %6s | %10s | %s\n", f.size, Figure(f.plain).c_str(), Figure(f.ids).c_str(),
                Ratio(f.ids, f.plain).c_str(), Figure(f.engine).c_str(), f.same ? "yes" : "NO");
  }
  std::printf("(ids: the same page with a 19-digit id in every question; engine: that page through the engine, "
              "EXAMTEXT_ONE_ENGINE=1, one run)\n");
  if (!haveJq || !havePython) std::printf("\n(jq or python3 missing: tools/install-deps.sh installs both)\n");
  if (!windowsCli.empty()) std::printf("\nstart = Wine's start (examtext-cli.exe --version), CPU ms\n");
  if (goals.missed.empty()) {
    std::printf("\ngoals met\n");
  } else {
    std::printf("\ngoals missed:\n");
    for (const std::string& what : goals.missed) std::printf("  %s\n", what.c_str());
  }
  if (keep.empty()) fs::remove_all(dir);
  return goals.missed.empty() ? 0 : 1;
}
