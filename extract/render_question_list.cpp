#include "extract/render_question_list.h"

#include <algorithm>

#include "extract/text_helpers.h"
#include "json/engine_ref.h"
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

// What a renderer goes through: as many items as the first count gave (or
// as many as it keeps for a list that does not render), of which those that
// the second count still covers are read from the list, in order. Items are
// read as they are rendered, so nothing here grows with what a list claims.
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

// The load's script time is used up: nothing more is rendered.
bool Stopped() { return script_engine::LoadBudget::Spent(); }

// The texts that the reads remembered go with the load that read them (the
// list's document stays in json until the next parse replaces it).
struct ForgetTextsWhenDone {
  ForgetTextsWhenDone() = default;
  ForgetTextsWhenDone(const ForgetTextsWhenDone&) = delete;
  ForgetTextsWhenDone& operator=(const ForgetTextsWhenDone&) = delete;
  ~ForgetTextsWhenDone() { json::ForgetTexts(); }
};

}  // namespace

Rendering RenderQuestionList(const Text& questionListJson, JsonObject& json, OutputBox& box) {
  const ForgetTextsWhenDone forget;
  const script_engine::MemoryForText memory(questionListJson.size());  // a small list gets a small engine
  // A list that does not render gives one empty item: an empty entry.
  const Items items = ListItems(json, json.Parse(questionListJson), 1);
  for (int i = 0; i < items.size; ++i) {
    if (Stopped()) return Rendering::OutOfTime;
    const Text item = i < items.read ? json.GetItemText(i, {}, true) : Text();
    Text number = GetFieldText(item, "num");
    Text wording = GetFieldText(item, "question");
    box.Append(number + Comma() + wording + "\r\n");
    RenderOptions(TextBetween(item, "lpQuestionAnswerList\":", ",\"num\":"), box);
  }
  return Stopped() ? Rendering::OutOfTime : items.outcome;
}

Text GetFieldText(const Text& objectJson, const Text& memberName) {
  JsonObject object;
  object.Parse(objectJson);
  Text result = object.GetText(memberName);
  object.Clear();
  return result;
}

void RenderOptions(const Text& optionsJson, OutputBox& box) {
  JsonObject options;
  const Items items = ListItems(options, options.Parse(optionsJson), 0);
  for (int i = 0; i < items.size; ++i) {
    if (Stopped()) return;
    const Text item = i < items.read ? options.GetItemText(i, {}, true) : Text();
    Text label = GetFieldText(item, "optionNum");
    Text optionText = GetFieldText(item, "contentType");
    box.Append("    " + label + Comma() + optionText);
  }
  box.Append("\r\n\r\n");
}
