#pragma once
// The file dialog itself, over QFileDialog; called on the window thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/win_types.h"

namespace dialog_file_qt {

struct Setup {
  HWND owner = nullptr;
  bool save = false;
  bool preview = false;
  // The record's options, as the dialog applies them.
  bool multiSelect = false;
  bool fileMustExist = false;
  bool pathMustExist = false;   // also implied by fileMustExist
  bool createPrompt = false;    // open only, without fileMustExist
  bool overwritePrompt = false;  // save only
  std::optional<std::u16string> title;
  std::optional<std::u16string> initialFolder;
  std::u16string defaultName;
  // Description and patterns separated by ";", as the record lists them.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::size_t filterIndex = 0;  // 0-based
  std::u16string defaultExtension;
};

struct Answer {
  std::vector<std::u16string> paths;  // absolute
  std::size_t filterIndex = 0;
};

// Opens the dialog and returns at once; ended gets the answer when the
// dialog ends: nothing on cancel, or when there is no QApplication.
using Ended = std::function<void(std::optional<Answer> answer)>;
void Open(const Setup& setup, Ended ended);

}  // namespace dialog_file_qt
