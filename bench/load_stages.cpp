// Where one load's time goes: each step of the command-line program's load
// of a page, on its own, median CPU milliseconds over several runs.
//
//   bench_load_stages PAGE [RUNS]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "extract/encoding.h"
#include "extract/load_question_file.h"
#include "extract/render_question_list.h"
#include "extract/text_helpers.h"
#include "json/json_object.h"
#include "platform/core/codepage.h"
#include "platform/core/file.h"

namespace {

// Reads the calling thread's CPU clock, so sleeping and other processes do not count; 2 s and
// 500000 ns give 2000.5 ms.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Collects the box's text as the command-line program does, in batches.
class Collected : public OutputBox {
 public:
  // SetContent replaces the whole text and Append adds to its end, so m_text ends as the box's
  // full content after the render's batches.
  void SetContent(const Text& text) override { m_text = text; }
  void Append(const Text& text) override { m_text += text; }
  Text m_text;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_load_stages PAGE [RUNS]\n");
    return 64;
  }
  // A missing or non-numeric count makes atoi give 0, which max lifts to 1; with no count the
  // default is 9.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  // Records one sample per stage per run; order keeps the first-seen order of stages because the
  // map sorts them by name.
  auto timed = [&](const std::string& stage, const std::function<void()>& step) {
    const double start = ThreadMs();
    step();
    if (times.find(stage) == times.end()) order.push_back(stage);
    times[stage].push_back(ThreadMs() - start);
  };
  std::size_t questions = 0, outputBytes = 0;
  for (int run = 0; run < runs; ++run) {
    FileBytes file;
    timed("read the file", [&] { file = ReadSystemFile(argv[1]); });
    Text& page = file.bytes;
    Encoding encoding = Encoding::Ansi;
    timed("detect the encoding", [&] { encoding = DetectEncoding(page); });
    timed("keep the page text", [&] { KeepPageText(page); });
    // Runs only for pages detected as UTF-8, so this stage is absent from the report for other
    // pages.
    if (encoding == Encoding::Utf8) timed("UTF-8 to GBK", [&] { Utf8ToGbkInPlace(page); });
    std::string_view line;
    timed("find the marker line", [&] {
      line = GetLineView(page, FindLineContaining(page, "\"depTypeCode\":\"root_xuefks_xy_wsjs\""));
    });
    Text list;
    timed("cut the list", [&] {
      list = TextBetween(line, "<input type='hidden' value = '", "' id='questoinList'/>");
    });
    {
      JsonObject alone;
      Text copy = list;
      timed("parse (alone)", [&] { alone.Parse(std::move(copy)); });
    }
    JsonObject json;
    Collected box;
    timed("parse and render", [&] { RenderQuestionList(std::move(list), json, box); });
    // Both counts keep only the last run's values.
    questions = static_cast<std::size_t>(json.GetCount());
    Text output;
    timed("GBK to UTF-8 (output)", [&] { AppendGbkAsUtf8(box.m_text, output); });
    outputBytes = output.size();
  }
  std::printf("%s: %zu questions, %zu bytes of output; median CPU ms of %d runs\n", argv[1], questions, outputBytes,
              runs);
  double total = 0;
  for (const std::string& stage : order) {
    std::vector<double>& t = times[stage];
    std::sort(t.begin(), t.end());
    // Index size/2 is the median for odd counts (index 4 of 9) and the upper middle for even ones;
    // parse (alone) stays out of the total because parse and render parses again.
    if (stage != "parse (alone)") total += t[t.size() / 2];
    std::printf("  %-24s %8.2f\n", stage.c_str(), t[t.size() / 2]);
  }
  std::printf("  %-24s %8.2f\n", "all", total);
  return 0;
}
