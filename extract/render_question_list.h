#pragma once
// Turns a question list's JSON text into readable text at the end of an
// output box: per question its number and wording, then its options on one
// line, then an empty line.
#include "json/json_object.h"
#include "json/json_text.h"
#include "extract/output_box.h"
#include "platform/core/text.h"

// How a rendering ended.
enum class Rendering {
  Rendered,
  NotParsed,   // the list is not a value (an empty entry is rendered)
  TooLarge,    // it is a script too large for the engine to compile (the same)
  TooLong,     // it claims more elements than could render (the same)
  OutOfTime,   // the load's budget of work ran out: the rendering stopped there
  TooMuchText, // the box took no more (its bound): the rendering stopped there
};

// Parses the list into json (which keeps it, without a copy when the list
// is moved in) and appends every question.
Rendering RenderQuestionList(Text questionListJson, JsonObject& json, OutputBox& box);

// One member of one JSON object text, as plain text; empty when missing.
// A text that an object handed out is read where that object holds it.
Text GetFieldText(const json::JsonText& objectJson, const Text& memberName);
Text GetFieldText(const Text& objectJson, const Text& memberName);

// Appends the options of one question, then the question's closing line break.
void RenderOptions(const json::JsonText& optionsJson, OutputBox& box);
void RenderOptions(const Text& optionsJson, OutputBox& box);
