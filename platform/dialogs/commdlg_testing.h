#pragma once
// Test hooks of the common dialogs: a stand-in for the person in front of
// the dialog. The record is filled from the stand-in's answer exactly as
// from the dialog's, on the calling thread.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/scoped_override.h"
#include "platform/core/text.h"
#include "platform/dialogs/commdlg.h"

namespace commdlg::testing {

enum class DialogKind { Open, Save, OpenPreview, SavePreview };

// What a person answers in a file dialog: the chosen files' full paths
// (GBK), after the dialog's own checks; nothing for cancel.
using FileAnswerer =
    std::function<std::optional<std::vector<Text>>(const OPENFILENAMEA& record, DialogKind kind)>;

// What a person answers in the font dialog.
struct FontChoice {
  Text faceName;
  int pointSize = 90;  // tenths of a point
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  LONG escapement = 0;
  COLORREF color = 0;
};
using FontAnswerer = std::function<std::optional<FontChoice>(const CHOOSEFONTA& record)>;

// While set, asked instead of showing the dialog.
Overridable<FileAnswerer>& FileDialogPerson();
Overridable<FontAnswerer>& FontDialogPerson();

struct ScopedFileAnswerer : ScopedOverride<FileAnswerer> {
  explicit ScopedFileAnswerer(FileAnswerer answerer) : ScopedOverride(FileDialogPerson(), std::move(answerer)) {}
};

struct ScopedFontAnswerer : ScopedOverride<FontAnswerer> {
  explicit ScopedFontAnswerer(FontAnswerer answerer) : ScopedOverride(FontDialogPerson(), std::move(answerer)) {}
};

}  // namespace commdlg::testing
