/*
 * Records every result a program can read from a JsonObject as one "what -> result" text line, so
 * that two runs of the same observation can be compared line by line. Observe parses the text and
 * walks it with an Observer, which reads each value down to the Depth limits and parses value
 * texts again into fresh objects; optional writes follow. BothWays runs an observation as it is
 * and again with OneEnginePerObject set to true, counting engine and object instances around each
 * run, and reports the first line where they part. RenderingDifference adds one more comparison
 * with ListsThroughTheEngine set.
 */
#include "support/json_observe.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "extract/render_question_list.h"
#include "json/engine_ref.h"
#include "json/json_object.h"
#include "platform/core/scoped_override.h"
#include "platform/script/script_engine_testing.h"
#include "support/recording_box.h"

namespace json_observe {
namespace {

std::string Line(const std::string& what, const std::string& result) { return what + " -> " + result; }

std::string Show(bool b) { return b ? "true" : "false"; }
std::string Show(int n) { return std::to_string(n); }
// "%.17g" prints enough digits that two different doubles never print alike, and every NaN is
// shown as one fixed word, so two NaNs compare equal as lines whatever their sign.
std::string Show(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);
  return std::isnan(d) ? "NaN" : text;
}
std::string Show(const Text& t) { return "\"" + t + "\""; }

// A member name that a plain path can name: an ASCII identifier.
bool IsPathName(const Text& name) {
  // Empty names, names over 32 characters and names starting with a digit fail; "_y1" and "$x"
  // pass, while "01" and "a b" do not.
  if (name.empty() || name.size() > 32) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

class Observer {
 public:
  Observer(std::vector<std::string>& lines, Depth depth) : m_lines(lines), m_depth(depth) {}

  void Note(const std::string& what, const std::string& result) { m_lines.push_back(Line(what, result)); }

  // Everything about the value at path, and below it.
  void Value(JsonObject& o, const Text& path, int level) {
    const std::string at = "[" + path + "] ";
    Text resolved = path;
    Note(at + "ResolvePath", Show(o.ResolvePath(resolved)) + " " + Show(resolved));
    Note(at + "Exists", Show(o.Exists(path)));
    Note(at + "GetType", Show(o.GetType(path)));
    Note(at + "GetText", Show(o.GetText(path)));
    Note(at + "GetText json", Show(o.GetText(path, true)));
    Note(at + "GetJson", Show(o.GetJson(path)));
    Note(at + "GetNumber", Show(o.GetNumber(path)));
    const int count = o.GetCount(path);
    Note(at + "GetCount", Show(count));
    TextArray names;
    Note(at + "GetMemberNames", Show(o.GetMemberNames(names, path)));
    for (const Text& name : names) Note(at + "name", Show(name));
    // At the limit a value's own reads are still noted but nothing below it is entered: with
    // levels 2 the root, its children and their children are read, and descent stops there.
    if (level >= m_depth.levels) return;

    // Only the first m_depth.items items are walked; at the root an item's path is "[0]", below it
    // "list[0]".
    for (int i = 0; i < std::min(count, m_depth.items); ++i) {
      const Text item = o.GetItemText(i, path, true);
      Note(at + "GetItemText " + std::to_string(i), Show(o.GetItemText(i, path)));
      Note(at + "GetItemText json " + std::to_string(i), Show(item));
      Reparsed(item, at + "item " + std::to_string(i));
      Value(o, path + "[" + std::to_string(i) + "]", level + 1);
    }
    // Index count and index -1 record what an out-of-range item gives on each path.
    Note(at + "GetItemText past the end", Show(o.GetItemText(count, path, true)));
    Note(at + "GetItemText -1", Show(o.GetItemText(-1, path)));
    int named = 0;
    for (const Text& name : names) {
      // Names that a plain path cannot name, such as "a b" or "01", are skipped.
      if (!IsPathName(name) || named++ == m_depth.items) continue;
      // At the root a member's path is the bare name; below it a dotted one, such as "list.k".
      const Text member = path.empty() ? name : path + "." + name;
      Reparsed(o.GetText(member, true), at + "member " + name);
      Value(o, member, level + 1);
    }
  }

  // A value's JSON text in an object of its own, as a rendering reads it.
  void Reparsed(const Text& json, const std::string& what) {
    // m_reparsed counts over the whole observation, not per value, so a large document stops
    // reparsing after m_depth.reparsed texts while its other reads go on.
    if (m_reparsed++ >= m_depth.reparsed) return;
    JsonObject again;
    Note(what + " Parse", Show(again.Parse(json)));
    Note(what + " ToJson", Show(again.ToJson()));
    Note(what + " GetCount", Show(again.GetCount()));
    Note(what + " GetText", Show(again.GetText()));
    TextArray names;
    again.GetMemberNames(names);
    for (const Text& name : names) {
      if (IsPathName(name)) Note(what + " member " + name, Show(again.GetText(name)));
    }
  }

 private:
  std::vector<std::string>& m_lines;
  Depth m_depth;
  int m_reparsed = 0;
};

std::optional<std::string> FirstDifference(const std::vector<std::string>& fast,
                                           const std::vector<std::string>& engine) {
  for (std::size_t i = 0; i < std::max(fast.size(), engine.size()); ++i) {
    const std::string a = i < fast.size() ? fast[i] : "(nothing)";
    const std::string b = i < engine.size() ? engine[i] : "(nothing)";
    if (a != b) return "line " + std::to_string(i) + ": fast path " + a + " | one engine " + b;
  }
  return std::nullopt;
}

// An observation with what it cost: the engine instances it made, and the
// object instances it made them for.
struct Counted {
  std::vector<std::string> lines;
  std::uint64_t engines = 0;
  std::uint64_t objects = 0;
};

// The instances observe made are each counter's value after the call less its value before.
Counted Count(const std::function<std::vector<std::string>()>& observe) {
  const std::uint64_t engines = script_engine::testing::InstancesMade();
  const std::uint64_t objects = json::testing::InstancesMade();
  Counted counted{observe()};
  counted.engines = script_engine::testing::InstancesMade() - engines;
  counted.objects = json::testing::InstancesMade() - objects;
  return counted;
}

// The same observation on the fast path and on one engine per object. The
// second must really have run on engines, one for every object at least,
// or the two would only be the fast path twice.
std::optional<std::string> BothWays(const std::function<std::vector<std::string>()>& observe) {
  const Counted fast = Count(observe);
  Counted engine;
  {
    // The override is scoped to this block, so the fast run above and every later call run without
    // it.
    ScopedOverride<bool> oneEngine(json::OneEnginePerObject(), true);
    engine = Count(observe);
  }
  // A run with no objects, or fewer engines than objects, would compare the fast path with itself,
  // so it is reported as the difference: 3 objects with 2 engines fail.
  if (engine.objects == 0 || engine.engines < engine.objects) {
    return "the one-engine run made " + std::to_string(engine.engines) + " engine instances for " +
           std::to_string(engine.objects) + " objects: it did not run on the engine";
  }
  return FirstDifference(fast.lines, engine.lines);
}

}  // namespace

std::vector<std::string> Observe(const Text& text, Depth depth) {
  std::vector<std::string> lines;
  Observer observer(lines, depth);
  JsonObject o;
  observer.Note("Parse", Show(o.Parse(text)));
  observer.Note("ToJson", Show(o.ToJson()));
  observer.Value(o, "", 0);
  if (depth.whole) {
    // Parts taken out, and the texts that name no plain member.
    observer.Note("Extract", Show(o.Extract()->ToJson()));
    observer.Note("ExtractItem 0", Show(o.ExtractItem(0)->ToJson()));
    observer.Note("length", Show(o.GetText("length")));
    observer.Note("[0].length", Show(o.GetText("[0].length")));
    observer.Note("da", Show(o.GetText("da", true)));
  }
  // Writes are noted on a separate path, after every read, so a change a write makes cannot alter
  // the reads above.
  if (!depth.writes) return lines;
  // A copy shares the instance; writes then go to the engine for both.
  JsonObject copy = o;
  // The text holds a backslash and a single quote, so the later ToJson records how both come out
  // once escaped.
  observer.Note("SetText", Show(copy.SetText("added", Text("a\\b'c"))));
  if (depth.whole) {
    observer.Note("AppendItem", Show(o.AppendItem(Text("{\"k\":1}"), "list", true)));
    observer.Note("SetNumber", Show(o.SetNumber("n", 2.5)));
  }
  observer.Note("ToJson after writes", Show(o.ToJson()));
  // Clear's result and the ToJson after it are noted, so anything left after Clear shows as a
  // differing line.
  observer.Note("Clear", Show(o.Clear()));
  observer.Note("ToJson after Clear", Show(o.ToJson()));
  return lines;
}

// Three lines: the Rendering outcome as its integer, the box's whole content, and how many pieces
// the box received.
std::vector<std::string> ObserveRendering(const Text& questionList) {
  JsonObject json;
  RecordingBox box;
  const Rendering outcome = RenderQuestionList(questionList, json, box);
  return {Line("outcome", std::to_string(static_cast<int>(outcome))), Line("box", box.content),
          Line("pieces", std::to_string(box.pieces.size()))};
}

std::optional<std::string> Difference(const Text& text, Depth depth) {
  return BothWays([&] { return Observe(text, depth); });
}

// The fast path is run once more here, against the lists-through-the-engine override; a difference
// from BothWays is returned unprefixed, one from this run is prefixed.
std::optional<std::string> RenderingDifference(const Text& questionList) {
  auto observe = [&] { return ObserveRendering(questionList); };
  if (std::optional<std::string> difference = BothWays(observe)) return difference;
  // And through the engine, as a list that is a script is read: the list
  // in an engine, what is made of its items shared with them.
  const Counted fast = Count(observe);
  Counted engine;
  {
    ScopedOverride<bool> throughTheEngine(json::ListsThroughTheEngine(), true);
    engine = Count(observe);
  }
  // Unlike BothWays, this run only needs at least one engine instance, not one per object.
  if (engine.engines == 0) return "the run through the engine made no engine instance";
  if (std::optional<std::string> difference = FirstDifference(fast.lines, engine.lines)) {
    return "through the engine: " + *difference;
  }
  return std::nullopt;
}

std::uint64_t EnginesMadeOnTheFastPath(const Text& text, Depth depth) {
  // Writes are turned off, as they move the document into an engine and would be counted; the
  // result is the engines the reads alone made.
  depth.writes = false;
  return Count([&] { return Observe(text, depth); }).engines;
}

std::uint64_t EnginesMadeRendering(const Text& questionList) {
  return Count([&] { return ObserveRendering(questionList); }).engines;
}

}  // namespace json_observe
