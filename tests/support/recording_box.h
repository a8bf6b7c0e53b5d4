#pragma once
// An output box that keeps every call it gets, so tests can check both the
// final text and how it was written.
#include <string>
#include <vector>

#include "extract/output_box.h"

class RecordingBox : public OutputBox {
 public:
  RecordingBox() = default;
  explicit RecordingBox(Text oldContent) : content(std::move(oldContent)) {}

  void SetContent(const Text& text) override {
    content = text;
    pieces.clear();
    ++setContentCalls;
  }
  void Append(const Text& text) override {
    content += text;
    pieces.push_back(text);
  }

  Text content;
  std::vector<Text> pieces;  // appends since the last SetContent
  int setContentCalls = 0;
};
