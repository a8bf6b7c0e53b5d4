#include "extract/render_question_list.h"

#include <algorithm>

#include "extract/text_helpers.h"
#include "platform/core/codepage.h"
#include "platform/script/script_engine.h"

namespace {

const Text& Comma() {
  static const Text comma = Utf16ToGbk(u"、");
  return comma;
}

// A list claims its length: one of 2^31 - 1 elements costs a page a few
// bytes. More elements than could ever render make a list that does not
// render, as one that does not parse.
constexpr int kMostItems = 1'000'000;

// What a renderer goes through. The list is counted twice, as the
// renderers' steps do: the first count (after a parse that succeeded) sizes
// the items, the second (whatever the parse did) says how many of them are
// read from the list; they part when a parse fails (no items read) or a
// script's list changes its length between the counts. So: as many items
// as the first count gave (or as many as a list that does not render
// keeps), of which those that the second count still covers are read, in
// order. Items are read as they are rendered, so nothing here grows with
// what a list claims.
struct Items {
  Rendering outcome = Rendering::Rendered;
  int size = 0;
  int read = 0;
};

Items ListItems(JsonObject& json, bool parsed, int sizeUnrendered) {
  Items items{parsed ? Rendering::Rendered : Rendering::NotParsed, sizeUnrendered, 0};
  if (parsed) {
    const int first = json.GetCount();
    if (first > kMostItems) return {Rendering::TooLong, sizeUnrendered, 0};
    items.size = std::max(first, 0);
  }
  items.read = std::min(json.GetCount(), items.size);
  return items;
}

// The load's budget of work is used up, or the box takes no more: nothing
// more is rendered.
bool Stopped(const OutputBox& box) { return script_engine::LoadBudget::Spent() || box.Full(); }

Rendering Outcome(Rendering rendered, const OutputBox& box) {
  if (script_engine::LoadBudget::Spent()) return Rendering::OutOfTime;
  if (box.Full()) return Rendering::TooMuchText;
  return rendered;
}

}  // namespace

Rendering RenderQuestionList(Text questionListJson, JsonObject& json, OutputBox& box) {
  const script_engine::MemoryForText memory(questionListJson.size());  // a small list gets a small engine
  // A list that does not render gives one empty item: an empty entry.
  const bool parsed = json.Parse(std::move(questionListJson));
  Items items = ListItems(json, parsed, 1);
  if (!parsed && json.m_engine.EvaluationFailure() == script_engine::Failure::TooLarge) {
    items.outcome = Rendering::TooLarge;
  }
  for (int i = 0; i < items.size; ++i) {
    if (Stopped(box)) break;
    const json::JsonText item = i < items.read ? json.GetItemText(i, {}, true) : json::JsonText();
    Text number = GetFieldText(item, "num");
    Text wording = GetFieldText(item, "question");
    box.Append(number + Comma() + wording + "\r\n");
    RenderOptions(TextBetween(item, "lpQuestionAnswerList\":", ",\"num\":"), box);
  }
  return Outcome(items.outcome, box);
}

Text GetFieldText(const json::JsonText& objectJson, const Text& memberName) {
  JsonObject object;
  object.Parse(objectJson);
  Text result = object.GetText(memberName);
  object.Clear();
  return result;
}

Text GetFieldText(const Text& objectJson, const Text& memberName) {
  return GetFieldText(json::JsonText(objectJson), memberName);
}

void RenderOptions(const json::JsonText& optionsJson, OutputBox& box) {
  JsonObject options;
  const Items items = ListItems(options, options.Parse(optionsJson), 0);
  for (int i = 0; i < items.size; ++i) {
    if (Stopped(box)) return;
    const json::JsonText item = i < items.read ? options.GetItemText(i, {}, true) : json::JsonText();
    Text label = GetFieldText(item, "optionNum");
    Text optionText = GetFieldText(item, "contentType");
    box.Append("    " + label + Comma() + optionText);
  }
  box.Append("\r\n\r\n");
}

void RenderOptions(const Text& optionsJson, OutputBox& box) { RenderOptions(json::JsonText(optionsJson), box); }
