#pragma once
// What a program sees of JsonObject: a fixed sequence of reads over a parsed
// text (the root, its members and items two levels down, their texts parsed
// again as a page's rendering parses them), then a few writes, each result
// one line. Run on the fast path and on one engine instance per object, the
// two must read the same, line for line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/text.h"

namespace json_observe {

struct Depth {
  int levels = 2;        // members and items looked into below the root
  int items = 4;         // of each list and object, the first few
  int reparsed = 1000;   // value texts parsed again, at most
  bool whole = true;     // also parts extracted, and texts of other forms
  bool writes = true;    // then writes, which move the document into an engine
};

std::vector<std::string> Observe(const Text& text, Depth depth = {});

// The page's question list rendered into a box: its outcome and text.
std::vector<std::string> ObserveRendering(const Text& questionList);

// The sequence on both paths: the first line where they part, or nothing.
// That the one-engine run made an engine instance for every object it made
// is checked too: when it did not, that is the difference reported.
std::optional<std::string> Difference(const Text& text, Depth depth = {});
// A rendering is also compared with the path through the engine.
std::optional<std::string> RenderingDifference(const Text& questionList);

// The engine instances that the reads of Observe (no writes), or a
// rendering, made on the fast path: none for a list of plain JSON.
std::uint64_t EnginesMadeOnTheFastPath(const Text& text, Depth depth = {});
std::uint64_t EnginesMadeRendering(const Text& questionList);

}  // namespace json_observe
