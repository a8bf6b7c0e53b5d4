#include "app/cli.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "extract/bounded_box.h"
#include "extract/load_question_file.h"
#include "extract/render_question_list.h"
#include "json/engine_ref.h"
#include "json/json_object.h"
#include "platform/core/file.h"
#include "platform/core/scoped_override.h"
#include "platform/script/script_engine.h"
#include "platform/core/codepage.h"

namespace {

constexpr std::string_view kUsage =
    "usage: examtext-cli [--gbk] [--one-engine] PAGE...\n"
    "       examtext-cli --help | --version\n"
    "\n"
    "Writes the questions and options of each saved exam page to standard\n"
    "output, exactly as the window's text box would show them, pages one\n"
    "after another: as UTF-8, or with --gbk as GBK bytes. A PAGE of - is\n"
    "read from standard input. After --, every argument is a page.\n"
    "\n"
    "--one-engine reads every question list through the script engine, as a\n"
    "list that is a script is read: the engine evaluates the list and hands\n"
    "out each question as JSON (slower). The text must be the same, so a\n"
    "difference is a bug worth reporting. EXAMTEXT_ONE_ENGINE=1 does the\n"
    "same, for the window too.\n"
    "\n"
    "Exit status: 0 every page's question list was read; 1 a file could not\n"
    "be read; 2 a page had no question list or it did not parse (the highest\n"
    "status of all pages counts); 64 bad usage; 70 an internal error; 74 the\n"
    "output could not be written. When the reader of the output goes away (a\n"
    "pipe closed early), the program ends silently by SIGPIPE, as cat does\n"
    "(status 141 in a shell).\n";

std::string ToUtf8(const Text& gbk) { return GbkToUtf8(gbk); }

// The text box, written to standard output as the load goes, in batches: a
// write (and a conversion) for every line would cost more than the line,
// as each write locks the stream. The texts appended are whole characters,
// so a batch converts as its texts one by one would.
class StreamBox : public OutputBox {
 public:
  StreamBox(std::ostream& out, bool gbk) : m_out(out), m_gbk(gbk) {}
  void SetContent(const Text& text) override { Append(text); }
  void Append(const Text& text) override {
    m_pending += text;
    if (m_pending.size() >= kBatchBytes) Flush();
  }
  // Writes what has gathered; before the stream is flushed.
  void Flush() {
    if (m_pending.empty()) return;
    if (m_gbk) {
      m_out << m_pending;
    } else {
      m_utf8.clear();  // its room is kept for the next batch
      AppendGbkAsUtf8(m_pending, m_utf8);
      m_out << m_utf8;
    }
    m_pending.clear();
  }

 private:
  static constexpr std::size_t kBatchBytes = std::size_t{1} << 16;
  std::ostream& m_out;
  bool m_gbk;
  Text m_pending;
  std::string m_utf8;
};

// A page as named on the command line: opened by that name as the system
// takes it, so no GBK form is needed.
struct PageName {
  std::string shown;
  bool standardInput = false;  // "-"
};

const char* WhyUnreadable(FileError error) {
  switch (error) {
    case FileError::CannotOpen: return "cannot be read (missing, or no permission)";
    case FileError::IsFolder: return "cannot be read (is a folder)";
    case FileError::IsDevice: return "cannot be read (is a device)";
    case FileError::InUse: return "cannot be read (is in use by another program)";
    case FileError::TooLarge: return "cannot be read (is larger than 1 GiB)";
    case FileError::ReadFailed:
    case FileError::None: break;
  }
  return "cannot be read";
}

int LoadPage(const PageName& page, StreamBox& box, std::ostream& err) {
  const std::string& shown = page.shown;
  auto notice = [&] { err << shown << ": " << ToUtf8(Utf16NoticeText()) << "\n"; };
  box.SetContent(Text());
  PageReading reading =
      ReadQuestionPage(page.standardInput ? ReadStandardInput() : ReadSystemFile(shown), notice);
  // The rendering has this one budget of work, like a load in the window (a
  // slow pipe before it was no work).
  script_engine::LoadBudget budget;
  JsonObject json;
  const bool noList = reading.questionList.empty();
  BoundedBox bounded(box, reading.pageBytes);
  const Rendering rendering = RenderQuestionList(std::move(reading.questionList), json, bounded);
  if (!reading.opened) {
    err << shown << ": " << WhyUnreadable(reading.fileError) << "\n";
    return kCliUnreadable;
  }
  if (noList) {
    err << shown << ": no question list found\n";
    return kCliNoQuestionList;
  }
  switch (rendering) {
    case Rendering::Rendered: return kCliOk;
    case Rendering::NotParsed: err << shown << ": the question list does not parse\n"; break;
    case Rendering::TooLarge: err << shown << ": the question list is too large for the script engine\n"; break;
    case Rendering::TooLong: err << shown << ": the question list is too long to render\n"; break;
    case Rendering::OutOfTime:
      // The budget is spent by work or by engines started (a list of items
      // that only an engine reads ends by the second).
      err << shown << ": the question list ran out of time (a load may work 30 s and start 10,000 script engines), "
                      "the rest is left out\n";
      break;
    case Rendering::TooMuchText:
      err << shown << ": the question list gives more text than a page may (its size and 16 MiB more, "
                      "1,000,000 lines at most), the rest is left out\n";
      break;
  }
  return kCliNoQuestionList;
}

// A page that needs more memory than there is fails alone: the next pages
// are still read.
int LoadPageWithinMemory(const PageName& page, StreamBox& box, std::ostream& err) {
  try {
    return LoadPage(page, box, err);
  } catch (const std::bad_alloc&) {
    err << page.shown << ": not enough memory to read the page\n";
    return kCliInternalError;
  }
}

int RunPages(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // --one-engine holds for this run only (the switch is the process's).
  const ScopedOverride<bool> throughTheEngine(json::ListsThroughTheEngine(), json::ListsThroughTheEngine().Get());
  bool gbk = false;
  std::vector<PageName> pages;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--help") {
      out << kUsage;
      return kCliOk;
    }
    if (!optionsEnded && arg == "--version") {
      out << "examtext-cli " EXAMTEXT_VERSION "\n";
      return kCliOk;
    }
    if (!optionsEnded && arg == "--gbk") {
      gbk = true;
    } else if (!optionsEnded && arg == "--one-engine") {
      json::ListsThroughTheEngine().Exchange(true);
    } else if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "-") {
      pages.push_back({"-", true});
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      err << "examtext-cli: unknown option " << arg << "\n" << kUsage;
      return kCliUsage;
    } else {
      pages.push_back({std::string(arg), false});
    }
  }
  if (pages.empty()) {
    err << kUsage;
    return kCliUsage;
  }
  // Said once, so that a report made in this mode says so.
  if (json::ListsThroughTheEngine().Get()) {
    err << "examtext-cli: every question list is read through the script engine (slower)\n";
  }
  StreamBox box(out, gbk);
  int status = kCliOk;
  for (const PageName& page : pages) {
    status = std::max(status, LoadPageWithinMemory(page, box, err));
    box.Flush();
    if (!out.flush()) {
      err << "examtext-cli: the output could not be written\n";
      return kCliOutputFailed;
    }
  }
  return status;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    return RunPages(argc, argv, out, err);
  } catch (const std::exception& e) {
    err << "examtext-cli: internal error: " << e.what() << "\n";
  } catch (...) {
    err << "examtext-cli: internal error\n";
  }
  return kCliInternalError;
}
