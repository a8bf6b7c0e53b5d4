// Pages that a careless or hostile author could make: each ends, within a
// deadline that only a hang misses, with the outcome it must have. The list
// cases run through RunCli with the engine's bounds made short; the cases
// about the process (memory, stack, pipes) run as the real program.
#include <gtest/gtest.h>

#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/cli.h"
#include "platform/core/thread_names.h"
#include "support/hostile_bounds.h"
#include "support/hostile_pages.h"
#ifndef _WIN32
#include "support/run_program.h"
#endif
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using hostile::kEmptyEntry;
using hostile::PageWithList;

constexpr auto kDeadline = 120s;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Outcome {
  int status;
  std::string out;  // UTF-8
  std::string err;
};

Outcome RunCliNow(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"examtext-cli"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const int status = RunCli(static_cast<int>(argv.size() - 1), argv.data(), out, err);
  return Outcome{status, out.str(), err.str()};
}

// RunCli on its own thread; a run past the deadline fails the program
// (it cannot be stopped from outside) instead of holding it.
Outcome RunBounded(std::vector<std::string> args) {
  auto run = std::async(std::launch::async, [args] { return RunCliNow(args); });
  if (run.wait_for(kDeadline) != std::future_status::ready) {
    ADD_FAILURE() << "the page did not end";
    std::abort();
  }
  return run.get();
}

class HostilePages : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return dir_.Write(name, bytes).string(); }

  support::TemporaryFolder dir_{"hostile"};
  hostile::ShortBounds bounds_;
};

class HostileLists : public HostilePages, public testing::WithParamInterface<hostile::ListCase> {};

TEST_P(HostileLists, EndWithTheirOutcome) {
  const hostile::ListCase& c = GetParam();
  std::optional<hostile::ShippedTimeBounds> times;
  if (c.readsMegabytes) times.emplace();
  const Outcome o = RunBounded({Write("page.html", PageWithList(c.list))});
  EXPECT_EQ(o.status, c.status);
  if (c.outIsPrefix) {
    EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
  } else {
    EXPECT_TRUE(o.out == c.out) << o.out.substr(0, 200);
  }
  EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
  // The bound of a load's text: its page's size and 16 MiB more, and
  // 1,000,000 lines at most (each ending in LF).
  EXPECT_LE(o.out.size(), PageWithList(c.list).size() + (std::size_t{16} << 20));
  EXPECT_LE(static_cast<std::size_t>(std::count(o.out.begin(), o.out.end(), '\n')), std::size_t{1000000});
}

// Through the engine (as a list that is a script is read), every page ends
// the same way.
TEST_P(HostileLists, EndWithTheirOutcomeThroughTheEngine) {
  const hostile::ListCase& c = GetParam();
  // A list that the engine does not read under the short bounds keeps them.
  std::optional<hostile::ShippedTimeBounds> times;
  if (c.readsMegabytes && c.sameThroughTheEngine) times.emplace();
  const Outcome o = RunBounded({"--one-engine", Write("page.html", PageWithList(c.list))});
  if (!c.sameThroughTheEngine) {
    // Whether the engine's reading of the list or the rendering after it
    // meets a short bound first depends on the machine: the list does not
    // parse, or the load runs out of time after a few empty items.
    EXPECT_EQ(o.status, kCliNoQuestionList);
    const bool notParsed = o.err.find("does not parse") != std::string::npos;
    const bool outOfTime = o.err.find("ran out of time") != std::string::npos;
    EXPECT_TRUE(notParsed || outOfTime) << o.err;
    EXPECT_EQ(notParsed ? o.out : o.out.substr(0, kEmptyEntry.size()), kEmptyEntry);
    return;
  }
  EXPECT_EQ(o.status, c.status);
  if (c.outIsPrefix) {
    EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
  } else {
    EXPECT_TRUE(o.out == c.out) << o.out.substr(0, 200) << o.err;
  }
  EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLists, testing::ValuesIn(hostile::ListCases()),
                         [](const testing::TestParamInfo<hostile::ListCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(HostilePages, ThePageItselfIsBounded) {
  // 50 MB without the marker, and with the marker on the last line: both
  // are scanned once.
  std::string filler = Repeat("<p>" + std::string(60, 'x') + "</p>\r\n", 50 << 20 >> 6);
  Outcome none = RunBounded({Write("no-marker.html", filler)});
  EXPECT_EQ(none.status, kCliNoQuestionList);
  EXPECT_NE(none.err.find("no question list found"), std::string::npos);
  Outcome last = RunBounded({Write("marker-last.html", filler + PageWithList("[{\"question\":\"Q\",\"num\":1}]"))});
  EXPECT_EQ(last.status, kCliOk);
  EXPECT_EQ(last.out, "1、Q\r\n\r\n\r\n");

  // Binary junk: no list, no crash.
  std::string junk(1 << 20, '\0');
  unsigned state = 12345;
  for (char& c : junk) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  EXPECT_EQ(RunBounded({Write("junk.bin", junk)}).status, kCliNoQuestionList);
}

#ifndef _WIN32
// A list that needs the engine (a script) behind a pipe whose writer takes
// longer than the whole budget of the load's work: the waiting is no work,
// and the page renders in full.
TEST_F(HostilePages, ASlowPipeSpendsNoScriptTime) {
  const fs::path fifo = dir_ / "slow.html";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(2500ms);  // longer than the 2 s budget
    std::ofstream(fifo, std::ios::binary)
        << PageWithList("(function(){return [{\"id\":12345678901234567,\"num\":1,\"question\":\"q\"}]})()");
  });
  const Outcome o = RunBounded({fifo.string()});
  writer.join();
  EXPECT_EQ(o.status, kCliOk) << o.err;
  EXPECT_EQ(o.out, "1、q\r\n\r\n\r\n");
}

#endif

struct CliCall {
  std::string path;
  Outcome outcome;
};

DWORD WINAPI RunCliOnThisThread(void* call) {
  auto* c = static_cast<CliCall*>(call);
  c->outcome = RunCliNow({c->path});
  return 0;
}

// Deep pages on a thread whose stack is small: the engine looks at the
// native stack, so they fail as lists that do not parse.
TEST_F(HostilePages, DeepPagesOnASmallStack) {
  for (const char* name : {"DeepNesting", "DeepFunctions"}) {
    const hostile::ListCase* found = nullptr;
    for (const hostile::ListCase& c : hostile::ListCases()) found = c.name == std::string(name) ? &c : found;
    ASSERT_NE(found, nullptr) << name;
    CliCall call{Write(std::string(name) + ".html", PageWithList(found->list)), {}};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 512 << 10, RunCliOnThisThread, &call, 0, &id);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 120000), WAIT_OBJECT_0) << name;
    CloseHandle(thread);
    EXPECT_EQ(call.outcome.status, kCliNoQuestionList) << name;
    EXPECT_EQ(call.outcome.out, kEmptyEntry) << name;
  }
}

#ifndef _WIN32
// The real program: what it is given never makes it allocate past a ceiling
// or die, and its memory follows the page.
class HostileProgram : public HostilePages {
 protected:
  support::ProgramRun RunReal(const std::vector<std::string>& args, support::ProgramOptions options = {}) {
    if (options.addressSpace == 0 && !support::kSanitized) options.addressSpace = std::size_t{2} << 30;
    options.deadline = kDeadline;
    support::ProgramRun run = support::RunProgram(EXAMTEXT_CLI, args, options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0) << "ended by a signal";
    return run;
  }
};

TEST_F(HostileProgram, HugeClaimsAndFilesThatAreNoPages) {
  support::ProgramRun claim = RunReal({Write("claim.html", PageWithList("new Array(2147483647)"))});
  EXPECT_EQ(claim.status, kCliNoQuestionList);
  EXPECT_EQ(claim.out, kEmptyEntry);

  const fs::path sparse = dir_ / "sparse.html";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
  ::close(fd);
  for (const std::string& path : {sparse.string(), std::string("/dev/zero"), dir_.Path().string()}) {
    support::ProgramRun run = RunReal({path});
    EXPECT_EQ(run.status, kCliUnreadable) << path;
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << path;
  }
}

TEST_F(HostileProgram, StandardInputAndPipesAreReadOnce) {
  const std::string page = test_files::ReadFile(test_files::kPages / "basic-utf8.html");
  const std::string expected = test_files::ReadFile(test_files::kPages / "basic-expected-utf8.txt");
  support::ProgramOptions input;
  input.input = page;
  support::ProgramRun dash = RunReal({"-"}, input);
  EXPECT_EQ(dash.status, kCliOk) << dash.err;
  EXPECT_EQ(dash.out, expected);
  support::ProgramRun named = RunReal({"/dev/stdin"}, input);  // a pipe named on the command line
  EXPECT_EQ(named.status, kCliOk) << named.err;
  EXPECT_EQ(named.out, expected);
}

// With the main thread's stack as small as `ulimit -s 512` makes it, deep
// pages fail cleanly instead of crashing.
TEST_F(HostileProgram, DeepPagesUnderASmallStackLimit) {
  for (const hostile::ListCase& c : hostile::ListCases()) {
    if (c.name != std::string("DeepNesting") && c.name != std::string("DeepFunctions")) continue;
    support::ProgramOptions small;
    small.stack = 512 << 10;
    support::ProgramRun run = RunReal({Write("deep.html", PageWithList(c.list))}, small);
    EXPECT_EQ(run.status, kCliNoQuestionList) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, kEmptyEntry) << c.name;
  }
}

// The shipped bounds (nothing overridden): a list of a few dozen bytes that
// only grows gets an engine the size of its text, and the program's peak
// stays under 128 MiB (it was 1.5 GiB with one cap for every page).
TEST_F(HostileProgram, BombsEndSmallWithTheShippedBounds) {
  for (const hostile::ListCase& c : hostile::ListCases()) {
    const std::string name = c.name;
    if (name != "MemoryBomb" && name != "ArrayBomb" && name != "DoublingString") continue;
    support::ProgramRun run = RunReal({Write(name + ".html", PageWithList(c.list))});
    EXPECT_EQ(run.status, kCliNoQuestionList) << name << ": " << run.err;
    EXPECT_EQ(run.out, kEmptyEntry) << name;
    std::printf("%s: peak %zu MiB\n", name.c_str(), run.peakBytes >> 20);
    // Sanitizers keep freed memory and shadows of their own.
    if (!support::kSanitized) {
      EXPECT_LT(run.peakBytes, std::size_t{128} << 20) << name;
    }
  }
}

// A plain list with one question of 64 MiB: its peak stays within the
// goal of 256 MiB and 16 bytes a byte of the page.
std::string OneLongQuestion(std::size_t bytes) {
  return PageWithList("[{\"num\":1,\"question\":\"" + std::string(bytes, 'x') + "\"}]");
}

TEST_F(HostileProgram, MemoryFollowsThePage) {
  const std::string page = OneLongQuestion(std::size_t{64} << 20);
  const std::string path = Write("long-question.html", page);
  support::ProgramRun one = RunReal({path});
  EXPECT_EQ(one.status, kCliOk) << one.err;
  EXPECT_EQ(one.out.size(), (std::size_t{64} << 20) + std::string("1、\r\n\r\n\r\n").size());
  if (!support::kSanitized) {
    EXPECT_LT(one.peakBytes, (std::size_t{256} << 20) + 16 * page.size()) << "a page's peak";
  }
}

TEST_F(HostileProgram, EachPageOnItsOwn) {
  // Sixteen pages in one run cost about what one costs: what a page read is
  // gone before the next.
  std::string many;
  for (int i = 1; i <= 20000; ++i) {
    many += (i > 1 ? "," : "[") + std::string("{\"question\":\"Q") + std::to_string(i) + " " + std::string(150, 'w') +
            "\",\"lpQuestionAnswerList\":[{\"optionNum\":\"A\",\"contentType\":\"yes\"}],\"num\":" +
            std::to_string(i) + "}";
  }
  const std::string path = Write("many.html", PageWithList(many + "]"));
  support::ProgramRun one = RunReal({path});
  ASSERT_EQ(one.status, kCliOk) << one.err;
  support::ProgramRun sixteen = RunReal(std::vector<std::string>(16, path));
  ASSERT_EQ(sixteen.status, kCliOk) << sixteen.err;
  EXPECT_EQ(sixteen.out.size(), 16 * one.out.size());
  if (!support::kSanitized) {
    EXPECT_LT(sixteen.peakBytes, one.peakBytes + one.peakBytes / 2);
  }

  // A page through a pipe costs what it costs when named, but one block.
  support::ProgramOptions piped;
  piped.input = test_files::ReadFile(path);
  support::ProgramRun pipe = RunReal({"-"}, piped);
  EXPECT_EQ(pipe.out, one.out);
  if (!support::kSanitized) {
    EXPECT_LT(pipe.peakBytes, one.peakBytes + (std::size_t{80} << 20));
  }
}

// The bounds as shipped, through the real program with its own defaults
// (long tests: they take the bounds' whole time). A runaway call is stopped
// at 10 s; a list whose every item loops spends the load's 30 s of script
// time, call after call, and no more. The most is checked against the
// processor time that the program used, which a busy machine does not
// stretch as it stretches the time on the clock.
TEST_F(HostileProgram, LongShippedBoundOfACall) {
  support::ProgramRun run = RunReal({Write("loop.html", PageWithList("(function(){for(;;);})()"))});
  EXPECT_EQ(run.status, kCliNoQuestionList);
  EXPECT_NE(run.err.find("does not parse"), std::string::npos) << run.err;
  EXPECT_GE(run.took, 9500ms) << "stopped before the 10 s a call may take";
  EXPECT_LT(run.cpu, 20s);
}

TEST_F(HostileProgram, LongShippedBoundOfALoad) {
  const hostile::ListCase* loops = nullptr;
  for (const hostile::ListCase& c : hostile::ListCases()) loops = c.name == std::string("FiftyEndlessLoops") ? &c : loops;
  ASSERT_NE(loops, nullptr);
  support::ProgramRun run = RunReal({Write("loops.html", PageWithList(loops->list))});
  EXPECT_EQ(run.status, kCliNoQuestionList);
  EXPECT_NE(run.err.find("ran out of time"), std::string::npos) << run.err;
  EXPECT_GE(run.took, 29500ms) << "stopped before the load's 30 s of script";
  EXPECT_LT(run.cpu, 45s);
}

// A page that needs more memory than the process may have fails alone,
// saying so, and the next page is still read.
TEST_F(HostileProgram, APageOutOfMemoryFailsAlone) {
  if (support::kSanitized) GTEST_SKIP() << "AddressSanitizer cannot live under an address-space ceiling";
  support::ProgramOptions tight;
  tight.addressSpace = std::size_t{640} << 20;
  const std::string big = Write("big.html", OneLongQuestion(std::size_t{160} << 20));
  const std::string basic = (test_files::kPages / "basic-utf8.html").string();
  support::ProgramRun run = RunReal({big, basic}, tight);
  EXPECT_EQ(run.status, kCliInternalError) << run.err;
  EXPECT_NE(run.err.find("big.html: not enough memory"), std::string::npos) << run.err;
  const std::string expected = test_files::ReadFile(test_files::kPages / "basic-expected-utf8.txt");
  ASSERT_GE(run.out.size(), expected.size());
  EXPECT_EQ(run.out.substr(run.out.size() - expected.size()), expected);
}

#endif  // the real program

}  // namespace
