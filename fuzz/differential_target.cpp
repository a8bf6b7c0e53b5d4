#include <cstdio>
#include <cstdlib>

#include "fuzz/bounds.h"
#include "fuzz/targets.h"
#include "support/json_observe.h"

namespace fuzz {
namespace {

// Root, members and items one level down, one value text parsed again: few
// engine instances a run, since they set the pace. (The test suite's own
// differential cases go further, writes included.)
constexpr json_observe::Depth kObserved{1, 3, 1, false, false};

}  // namespace

void JsonDifferential(std::string_view data) {
  EngineBounds bounds;
  if (const std::optional<std::string> difference = json_observe::Difference(Text(data), kObserved)) {
    std::fprintf(stderr, "the fast path and one engine differ: %s\n", difference->c_str());
    std::abort();
  }
}

}  // namespace fuzz
