// The test pages for the scripts that drive the real programs (tests/e2e,
// tests/windows), made by the one page template of the tests:
//
//   examtext_test_page generated N [ids] [script]   the page of N questions
//   examtext_test_page text N                        what the box shows for it
//   examtext_test_page list LIST                     a page whose input holds LIST
//   examtext_test_page hostile NAME                  the hostile page of that name
//   examtext_test_page hostile-text NAME             what the box shows for it (or
//                                                    its start, then "prefix" on stderr)
//
// Everything is written to standard output, as UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/generated_page.h"
#include "support/hostile_pages.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::string out;
  if (mode == "generated" && argc >= 3) {
    sample::PageShape shape;
    for (int i = 3; i < argc; ++i) {
      shape.ids = shape.ids || std::string(argv[i]) == "ids";
      shape.script = shape.script || std::string(argv[i]) == "script";
    }
    out = sample::GeneratedPage(std::atoi(argv[2]), shape);
  } else if (mode == "text" && argc == 3) {
    out = sample::GeneratedPageTextUtf8(std::atoi(argv[2]));
  } else if (mode == "list" && argc == 3) {
    out = sample::PageWithList(argv[2]);
  } else if ((mode == "hostile" || mode == "hostile-text") && argc == 3) {
    const hostile::ListCase* found = nullptr;
    for (const hostile::ListCase& c : hostile::ListCases()) found = c.name == std::string(argv[2]) ? &c : found;
    if (!found) {
      std::fprintf(stderr, "examtext_test_page: no hostile page %s\n", argv[2]);
      return 64;
    }
    out = mode == "hostile" ? sample::PageWithList(found->list) : found->out;
    if (mode == "hostile-text" && found->outIsPrefix) std::fprintf(stderr, "prefix\n");
  } else {
    std::fprintf(stderr,
                 "usage: examtext_test_page generated N [ids] [script] | text N | list LIST | hostile NAME | "
                 "hostile-text NAME\n");
    return 64;
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 74;
}
