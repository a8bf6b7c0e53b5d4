// Pages that a careless or hostile author could make: each ends, within a
// deadline that only a hang misses, with the outcome it must have. They run
// through RunCli, with the engine's bounds made short (a call 300 ms, a load
// 2 s, an instance 64 MiB) so that the bounds, not the clock, are what is
// tested; a few run as the real program under a 2 GiB address-space ceiling.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "app/cli.h"
#include "platform/core/codepage.h"
#include "support/engine_switches.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDeadline = 120s;

// A page whose hidden input holds the given list (UTF-8).
std::string PageWithList(const std::string& list) {
  return "<html><body>\r\n<div data='{\"depTypeCode\":\"root_xuefks_xy_wsjs\"}'>"
         "<input type='hidden' value = '" +
         list + "' id='questoinList'/></div>\r\n</body></html>\r\n";
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class HostilePages : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("examtext-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  struct Outcome {
    int status;
    std::string out;  // UTF-8
    std::string err;
  };

  // RunCli on its own thread; a run past the deadline fails the program
  // (it cannot be stopped from outside) instead of holding it.
  static Outcome Run(std::vector<std::string> args) {
    auto run = std::async(std::launch::async, [args] {
      std::vector<const char*> argv = {"examtext-cli"};
      for (const std::string& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      std::ostringstream out, err;
      const int status = RunCli(static_cast<int>(argv.size() - 1), argv.data(), out, err);
      return Outcome{status, out.str(), err.str()};
    });
    if (run.wait_for(kDeadline) != std::future_status::ready) {
      ADD_FAILURE() << "the page did not end";
      std::abort();
    }
    return run.get();
  }

  fs::path dir_;
  TimeLimit callLimit_{300ms};
  ScopedOverride<std::chrono::milliseconds> loadBudget_{script_engine::testing::LoadBudgetLimit(), 2000ms};
  MemoryLimit memoryLimit_{64u << 20};
};

const std::string kEmptyEntry = "、\r\n\r\n\r\n";

struct HostileCase {
  const char* name;
  std::string list;  // the hidden input's value
  int status;
  std::string out;           // the whole output, or its start when outIsPrefix
  bool outIsPrefix = false;
  const char* errPart = "";  // in standard error
};

class HostileLists : public HostilePages, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLists, EndWithTheirOutcome) {
  const HostileCase& c = GetParam();
  const Outcome o = Run({Write("page.html", PageWithList(c.list))});
  EXPECT_EQ(o.status, c.status);
  if (c.outIsPrefix) {
    EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
  } else {
    EXPECT_EQ(o.out, c.out);
  }
  EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
}

const std::string kLoop = "\"for(;;);\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLists,
    testing::Values(
        // A list claims more elements than could render: nothing is made for them.
        HostileCase{"ArrayOfTwoToTheThirtyOne", "new Array(2147483647)", kCliNoQuestionList, kEmptyEntry, false,
                    "too long to render"},
        HostileCase{"ArrayOfAHundredMillion", "new Array(100000000)", kCliNoQuestionList, kEmptyEntry, false,
                    "too long to render"},
        // Long work inside built-ins and the regexp matcher is stopped.
        HostileCase{"JoinOfAHugeArray", "new Array(300000000).join(\"\")", kCliNoQuestionList, kEmptyEntry, false,
                    "does not parse"},
        HostileCase{"BacktrackingRegExp", "/^(a+)+$/.test(\"" + std::string(40, 'a') + "!\")", kCliNoQuestionList,
                    kEmptyEntry, false, "does not parse"},
        HostileCase{"EndlessLoop", "(function(){for(;;);})()", kCliNoQuestionList, kEmptyEntry, false,
                    "does not parse"},
        // Every field read evaluates each item again: the load's budget ends it.
        HostileCase{"FiftyEndlessLoops", "[" + Repeat(kLoop + ",", 49) + kLoop + "]", kCliNoQuestionList, "、",
                    true, "ran out of time"},
        // Memory: a bomb runs into the instance's ceiling.
        HostileCase{"MemoryBomb", "(function(){var a=[];for(;;){a.push(new Array(100000).join(\"x\"))}})()",
                    kCliNoQuestionList, kEmptyEntry, false, "does not parse"},
        HostileCase{"HugeString", "\"x\".repeat(1073741824)", kCliNoQuestionList, kEmptyEntry, false,
                    "does not parse"},
        // Deep nesting fails before the native stack does.
        HostileCase{"DeepNesting", std::string(200000, '[') + std::string(200000, ']'), kCliNoQuestionList,
                    kEmptyEntry, false, "does not parse"},
        // No host function exists to reach files or the process.
        HostileCase{"ProbesForTheHost",
                    "[{\"num\":typeof require+typeof process+typeof print+typeof load+typeof readFile,"
                    "\"question\":typeof XMLHttpRequest+typeof alert+typeof console}]",
                    kCliOk, "undefinedundefinedundefinedundefinedundefined、undefinedundefinedundefined\r\n\r\n\r\n"},
        // A change to a prototype stays in the list's own engine instance:
        // the field reads, each in an instance of its own, do not see it.
        HostileCase{"PrototypeChange",
                    "(Object.prototype.num = \"polluted\", Object.prototype.optionNum = \"X\", "
                    "[{\"question\":\"Q\",\"lpQuestionAnswerList\":[{\"contentType\":\"c\"}],\"num\":1}])",
                    kCliOk, "1、Q\r\n    、c\r\n\r\n"},
        // Statements spliced around the list run in the list's own
        // instance and reach nothing else: here the list is the number 1.
        HostileCase{"StatementsAroundTheList", "1); var injected = (2", kCliOk, ""}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(HostilePages, ThePageItselfIsBounded) {
  // 50 MB without the marker, and with the marker on the last line: both
  // are scanned once.
  std::string filler = Repeat("<p>" + std::string(60, 'x') + "</p>\r\n", 50 << 20 >> 6);
  Outcome none = Run({Write("no-marker.html", filler)});
  EXPECT_EQ(none.status, kCliNoQuestionList);
  EXPECT_NE(none.err.find("no question list found"), std::string::npos);
  Outcome last = Run({Write("marker-last.html", filler + PageWithList("[{\"question\":\"Q\",\"num\":1}]"))});
  EXPECT_EQ(last.status, kCliOk);
  EXPECT_EQ(last.out, "1、Q\r\n\r\n\r\n");

  // Binary junk: no list, no crash.
  std::string junk(1 << 20, '\0');
  unsigned state = 12345;
  for (char& c : junk) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  EXPECT_EQ(Run({Write("junk.bin", junk)}).status, kCliNoQuestionList);
}

// The real program under a 2 GiB address-space ceiling: nothing it is given
// makes it allocate past that or die.
class HostileProgram : public HostilePages {
 protected:
  support::ProgramRun RunReal(const std::vector<std::string>& args, std::optional<std::string> input = {}) {
    support::ProgramOptions options;
    options.input = std::move(input);
    options.addressSpace = support::kSanitized ? 0 : std::size_t{2} << 30;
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
  for (const std::string& path : {sparse.string(), std::string("/dev/zero"), dir_.string()}) {
    support::ProgramRun run = RunReal({path});
    EXPECT_EQ(run.status, kCliUnreadable) << path;
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << path;
  }
}

TEST_F(HostileProgram, StandardInputAndPipesAreReadOnce) {
  const std::string page = test_files::ReadFile(test_files::kPages / "basic-utf8.html");
  const std::string expected = test_files::ReadFile(test_files::kPages / "basic-expected-utf8.txt");
  support::ProgramRun dash = RunReal({"-"}, page);
  EXPECT_EQ(dash.status, kCliOk) << dash.err;
  EXPECT_EQ(dash.out, expected);
  support::ProgramRun named = RunReal({"/dev/stdin"}, page);  // a pipe named on the command line
  EXPECT_EQ(named.status, kCliOk) << named.err;
  EXPECT_EQ(named.out, expected);
}

}  // namespace
