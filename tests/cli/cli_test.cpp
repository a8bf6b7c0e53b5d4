// examtext-cli: in-process through RunCli, and once as the real program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli.h"
#include "json/engine_ref.h"
#include "platform/script/script_engine_testing.h"
#include "platform/core/codepage.h"
#include "support/generated_page.h"
#include "support/run_program.h"
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

using test_files::FixtureOutcomes;
using test_files::kNoQuestions;
using test_files::kPages;
using test_files::kSamples;
using test_files::PageOutcome;
using test_files::ReadFile;

std::string Utf8(const Text& gbk) { return Utf16ToUtf8(GbkToUtf16(gbk)); }

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun RunInProcess(std::vector<std::string> args) {
  args.insert(args.begin(), "examtext-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int status = RunCli(static_cast<int>(args.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// --one-engine really reads the list through an engine, while the fast path
// starts none for a plain list; and the switch holds for its run only.
TEST(Cli, OneEngineRunsOnEnginesAndTheFastPathOnNone) {
  for (const char* page : {"basic-utf8.html", "object-list.html", "num-number-and-string.html"}) {
    SCOPED_TRACE(page);
    const std::string path = (kPages / page).string();
    std::uint64_t engines = script_engine::testing::InstancesMade();
    const CliRun fast = RunInProcess({"--gbk", path});
    EXPECT_EQ(script_engine::testing::InstancesMade() - engines, 0u) << "the fast path started an engine";

    engines = script_engine::testing::InstancesMade();
    const CliRun oneEngine = RunInProcess({"--gbk", "--one-engine", path});
    EXPECT_GT(script_engine::testing::InstancesMade() - engines, 0u) << "the list was not read by an engine";
    EXPECT_EQ(oneEngine.out, fast.out);
    EXPECT_FALSE(json::ListsThroughTheEngine().Get()) << "the switch outlived its run";
  }
}

TEST(Cli, OutputIsTheBoxTextInUtf8OrGbk) {
  const std::vector<PageOutcome> outcomes = FixtureOutcomes();
  ASSERT_GE(outcomes.size(), 20u);
  for (const PageOutcome& o : outcomes) {
    SCOPED_TRACE(o.page);
    const std::string page = (kPages / o.page).string();
    EXPECT_EQ(RunInProcess({page}).out, Utf8(o.boxText));
    EXPECT_EQ(RunInProcess({"--gbk", page}).out, o.boxText);
  }
  const std::string sample = (kSamples / "示例试卷-utf8.html").string();
  EXPECT_EQ(RunInProcess({sample}).out, ReadFile(kSamples / "expected-output.txt"));
}

TEST(Cli, KnownTextsByteForByte) {
  EXPECT_EQ(RunInProcess({(kPages / "basic-gbk.html").string()}).out, ReadFile(kPages / "basic-expected-utf8.txt"));
  EXPECT_EQ(RunInProcess({"--gbk", (kPages / "basic-utf8.html").string()}).out, ReadFile(kPages / "basic-expected-gbk.txt"));
  EXPECT_EQ(RunInProcess({(kSamples / "示例试卷-gbk.html").string()}).out, ReadFile(kSamples / "expected-output.txt"));
  EXPECT_EQ(RunInProcess({"--gbk", (kPages / "no-marker.html").string()}).out, kNoQuestions);
}

struct StatusCase {
  std::vector<std::string> args;  // page names are looked up in the fixture folder
  int status;
  const char* errPart;  // in standard error; "" for none expected
};

TEST(Cli, ExitStatusesAndDiagnostics) {
  const std::vector<StatusCase> cases = {
      {{"basic-utf8.html"}, kCliOk, ""},
      {{"empty-list.html"}, kCliOk, ""},
      {{"object-list.html"}, kCliOk, ""},
      {{"no-such-page.html"}, kCliUnreadable, "cannot be read"},
      {{"no-marker.html"}, kCliNoQuestionList, "no question list found"},
      {{"marker-without-input.html"}, kCliNoQuestionList, "no question list found"},
      {{"invalid-json.html"}, kCliNoQuestionList, "does not parse"},
      {{"utf16le-bom.html"}, kCliNoQuestionList, "暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。"},
      {{}, kCliUsage, "usage: examtext-cli"},
      {{"--gbk"}, kCliUsage, "usage: examtext-cli"},
      {{"--bogus", "basic-utf8.html"}, kCliUsage, "unknown option --bogus"},
      {{"basic-utf8.html", "-x"}, kCliUsage, "unknown option -x"},
      {{"basic-utf8.html", "no-such-page.html"}, kCliUnreadable, "cannot be read"},
      {{"no-such-page.html", "invalid-json.html", "basic-utf8.html"}, kCliNoQuestionList, "cannot be read"},
  };
  for (const StatusCase& c : cases) {
    std::vector<std::string> args;
    std::string shown;
    for (const std::string& a : c.args) {
      args.push_back(a.rfind("-", 0) == 0 ? a : (kPages / a).string());
      shown += a + " ";
    }
    SCOPED_TRACE(shown);
    CliRun run = RunInProcess(args);
    EXPECT_EQ(run.status, c.status);
    if (*c.errPart) {
      EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    if (c.status == kCliUsage) {
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST(Cli, DiagnosticNamesThePage) {
  const std::string page = (kPages / "no-marker.html").string();
  EXPECT_EQ(RunInProcess({page}).err, page + ": no question list found\n");
}

TEST(Cli, HelpPrintsUsageToStandardOutput) {
  CliRun run = RunInProcess({"--help"});
  EXPECT_EQ(run.status, kCliOk);
  EXPECT_EQ(run.out.rfind("usage: examtext-cli", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(RunInProcess({(kPages / "basic-utf8.html").string(), "--help"}).out, run.out) << "--help wins over pages";
  // After "--" every argument is a page.
  CliRun page = RunInProcess({"--", "--help"});
  EXPECT_EQ(page.status, kCliUnreadable);
  EXPECT_EQ(page.out, Utf8(kNoQuestions));
}

TEST(Cli, VersionIsTheProjects) {
  CliRun run = RunInProcess({"--version"});
  EXPECT_EQ(run.status, kCliOk);
  EXPECT_EQ(run.out, std::string("examtext-cli ") + EXAMTEXT_PROJECT_VERSION + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(RunInProcess({"--", "--version"}).status, kCliUnreadable) << "after -- it is a page";
}

TEST(Cli, PagesOneAfterAnother) {
  const std::vector<std::string> names = {"basic-utf8.html", "utf16be-bom.html", "escaped-crlf.html",
                                          "empty-list.html", "members-num-first.html"};
  std::map<std::string, Text> outcomes;
  for (const PageOutcome& o : FixtureOutcomes()) outcomes[o.page] = o.boxText;
  std::vector<std::string> args = {"--gbk"};
  Text expected;
  for (const std::string& n : names) {
    args.push_back((kPages / n).string());
    expected += outcomes.at(n);
  }
  CliRun run = RunInProcess(args);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, kCliNoQuestionList);
}

// A page whose text is many times the output's batch, then a short one:
// every batch comes out once, in order, and the last one before the next
// page's text.
TEST(Cli, ALongTextComesOutWholeAndInOrder) {
  const support::TemporaryFolder folder("cli-long");
  const std::string longPage = folder.Write("long.html", sample::GeneratedPage(3000)).string();
  const std::string shortPage = (kPages / "basic-utf8.html").string();
  const std::string longText = sample::GeneratedPageTextUtf8(3000);
  ASSERT_GT(longText.size(), 10u << 16);
  const std::string shortText = ReadFile(kPages / "basic-expected-utf8.txt");
  EXPECT_EQ(RunInProcess({longPage, shortPage}).out, longText + shortText);
  EXPECT_EQ(RunInProcess({"--gbk", longPage, shortPage}).out,
            test_files::Gbk(longText) + ReadFile(kPages / "basic-expected-gbk.txt"));
}

// Real lists are larger than fixtures: 20,000 questions with a 19-digit id
// each render whole on the fast path, through the engine (--one-engine), and
// as a script list, which only the engine reads.
TEST(Cli, LargeListsWithLongNumbersRenderWholeOnEveryPath) {
  const support::TemporaryFolder folder("cli-large");
  const std::string ids = folder.Write("ids.html", sample::GeneratedPage(20000, {.ids = true})).string();
  const std::string script =
      folder.Write("script.html", sample::GeneratedPage(20000, {.ids = true, .script = true})).string();
  const std::string expected = sample::GeneratedPageTextUtf8(20000);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{ids}, {"--one-engine", ids}, std::vector<std::string>{script}}) {
    const CliRun run = RunInProcess(args);
    EXPECT_EQ(run.status, kCliOk) << args.front() << ": " << run.err;
    EXPECT_TRUE(run.out == expected) << args.front() << ": " << run.out.size() << " bytes, " << expected.size()
                                     << " expected";
  }
}

// A list with more distinct strings than the engine's compiler takes (65,535
// constants): as JSON it is read all the same, also through the engine
// (whose JSON.parse takes it); as a script it cannot be, and says so.
TEST(Cli, AListTooLargeToCompileIsReadAsJsonAndReportedAsAScript) {
  std::string list = "[", expected;
  for (int q = 0; q < 70000; ++q) {
    list += (q ? ",{\"question\":\"q" : "{\"question\":\"q") + std::to_string(q) + "\",\"num\":" + std::to_string(q) + "}";
    expected += std::to_string(q) + "、q" + std::to_string(q) + "\r\n\r\n\r\n";
  }
  list += "]";
  auto page = [](const std::string& questionList) {
    return "<p>\"depTypeCode\":\"root_xuefks_xy_wsjs\"<input type='hidden' value = '" + questionList +
           "' id='questoinList'/></p>\r\n";
  };
  const support::TemporaryFolder folder("cli-too-large");
  const std::string json = folder.Write("json.html", page(list)).string();
  const std::string script = folder.Write("script.html", page("(function(){return " + list + "})()")).string();
  for (const std::vector<std::string>& args : {std::vector<std::string>{json}, {"--one-engine", json}}) {
    const CliRun run = RunInProcess(args);
    EXPECT_EQ(run.status, kCliOk) << args.front() << ": " << run.err;
    EXPECT_TRUE(run.out == expected) << args.front() << ": " << run.out.substr(0, 200);
  }
  const CliRun tooLarge = RunInProcess({script});
  EXPECT_EQ(tooLarge.status, kCliNoQuestionList);
  EXPECT_NE(tooLarge.err.find("too large for the script engine"), std::string::npos) << tooLarge.err;
  EXPECT_EQ(tooLarge.out, Utf8(kNoQuestions));
}

// A stream that can take nothing, like a full disk.
class FullBuffer : public std::streambuf {
 protected:
  int overflow(int) override { return traits_type::eof(); }
};

TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
  FullBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  const std::string page = (kPages / "basic-utf8.html").string();
  const char* argv[] = {"examtext-cli", page.c_str(), page.c_str(), nullptr};
  EXPECT_EQ(RunCli(3, argv, out, err), kCliOutputFailed);
  EXPECT_EQ(err.str(), "examtext-cli: the output could not be written\n");
}

// A stream that throws, as a failing sink may: the program reports it and
// ends with its own status instead of terminating.
class ThrowingBuffer : public std::streambuf {
 protected:
  int overflow(int) override { throw std::runtime_error("the sink broke"); }
};

TEST(Cli, AnExceptionIsReportedAndEndsWithItsOwnStatus) {
  ThrowingBuffer broken;
  std::ostream out(&broken);
  out.exceptions(std::ios::badbit);
  std::ostringstream err;
  const std::string page = (kPages / "basic-utf8.html").string();
  const char* argv[] = {"examtext-cli", page.c_str(), nullptr};
  EXPECT_EQ(RunCli(2, argv, out, err), kCliInternalError);
  EXPECT_EQ(err.str(), "examtext-cli: internal error: the sink broke\n");
}

// A name without a GBK form would turn into "?" marks naming another file.
// A page is opened by the name the person gave, whatever its characters:
// no GBK form is needed, and none of a look-alike is taken instead.
TEST(Cli, OpensAnyNameTheSystemHas) {
  const support::TemporaryFolder dir("cli");
  fs::copy_file(kPages / "no-marker.html", dir / "??.html", fs::copy_options::overwrite_existing);
  for (const std::string name : {"\xED\x95\x9C\xEA\xB8\x80.html",  // Hangul
                                 "\xF0\x9F\x98\x80.html",            // an emoji
                                 "\xD6\xD0\xCE\xC4.html"}) {         // GBK bytes, as a Windows archive leaves them
    const std::string page = (dir / name).string();
    fs::copy_file(kPages / "basic-utf8.html", page, fs::copy_options::overwrite_existing);
    CliRun run = RunInProcess({page});
    EXPECT_EQ(run.status, kCliOk) << run.err;
    EXPECT_EQ(run.out, Utf8(ReadFile(kPages / "basic-expected-gbk.txt"))) << name;
    EXPECT_EQ(run.err, "");
  }
}

// The real program beside this test program's folder: build/tests/test_cli
// and build/app/examtext-cli.
fs::path CliProgram() { return EXAMTEXT_CLI; }  // the build's current program

// stdoutPath: where standard output goes instead of the returned text.
CliRun RunProgram(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
  support::ProgramOptions options;
  options.stdoutPath = stdoutPath;
  const support::ProgramRun run = support::RunProgram(CliProgram().string(), args, options);
  EXPECT_FALSE(run.timedOut);
  return {run.status, run.out, run.err};
}

TEST(CliProgram, WritesTheBytesAndExitsWithTheStatus) {
  ASSERT_TRUE(fs::exists(CliProgram())) << CliProgram() << " is built with the tests";
  CliRun ok = RunProgram({(kSamples / "示例试卷-utf8-bom.html").string()});
  EXPECT_EQ(ok.status, kCliOk);
  EXPECT_EQ(ok.out, ReadFile(kSamples / "expected-output.txt"));
  EXPECT_EQ(ok.err, "");

  CliRun gbk = RunProgram({"--gbk", (kPages / "basic-utf8.html").string(), (kPages / "no-marker.html").string()});
  EXPECT_EQ(gbk.status, kCliNoQuestionList);
  EXPECT_EQ(gbk.out, ReadFile(kPages / "basic-expected-gbk.txt") + kNoQuestions);
  EXPECT_NE(gbk.err.find("no question list found"), std::string::npos);

  // The path through the engine gives the same bytes, asked for by option
  // or by the environment.
  const std::string basic = (kPages / "basic-utf8.html").string();
  for (const char* page : {"basic-utf8.html", "object-list.html", "num-number-and-string.html", "invalid-json.html"}) {
    SCOPED_TRACE(page);
    const std::string path = (kPages / page).string();
    const CliRun fast = RunProgram({"--gbk", path});
    const CliRun oneEngine = RunProgram({"--gbk", "--one-engine", path});
    EXPECT_EQ(oneEngine.status, fast.status);
    EXPECT_EQ(oneEngine.out, fast.out);
    EXPECT_NE(oneEngine.err.find("through the script engine"), std::string::npos) << oneEngine.err;
  }
  support::ProgramOptions environment;
  environment.environment = {"EXAMTEXT_ONE_ENGINE=1"};
  const support::ProgramRun byEnvironment = support::RunProgram(CliProgram().string(), {"--gbk", basic}, environment);
  EXPECT_EQ(byEnvironment.status, kCliOk);
  EXPECT_EQ(byEnvironment.out, ReadFile(kPages / "basic-expected-gbk.txt"));
  EXPECT_NE(byEnvironment.err.find("through the script engine"), std::string::npos) << byEnvironment.err;
  EXPECT_EQ(RunProgram({"--gbk", basic}).err, "") << "the fast path says nothing";

  EXPECT_EQ(RunProgram({(kPages / "no-such-page.html").string()}).status, kCliUnreadable);
  EXPECT_EQ(RunProgram({}).status, kCliUsage);
  EXPECT_EQ(RunProgram({(kPages / "basic-utf8.html").string()}, "/dev/full").status, kCliOutputFailed);
}

// Like cat: when the reader of the output goes away, the program ends by
// SIGPIPE and says nothing (74 is for the other write failures).
TEST(CliProgram, EndsSilentlyWhenTheReaderGoesAway) {
  support::ProgramOptions options;
  options.outputReaderGone = true;
  const support::ProgramRun run =
      support::RunProgram(CliProgram().string(), {(kSamples / "示例试卷-utf8.html").string()}, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status;
  EXPECT_EQ(run.err, "");
}

}  // namespace
