#pragma once
// The Windows dialogs' seam: the W calls that the A calls hand their records
// to. A test puts a stand-in here that fills the W record as Windows does,
// to see the conversion and the Parts above it at work without a person.
#include "platform/core/scoped_override.h"
#include "platform/dialogs/commdlg.h"

namespace commdlg::testing {

struct SystemDialogs {
  BOOL (*open)(OPENFILENAMEW* record);
  BOOL (*save)(OPENFILENAMEW* record);
  BOOL (*openPreview)(OPENFILENAMEW* record);
  BOOL (*savePreview)(OPENFILENAMEW* record);
  BOOL (*chooseFont)(CHOOSEFONTW* record);
};

// Windows' own unless a test says otherwise.
Overridable<SystemDialogs>& WideDialogs();

}  // namespace commdlg::testing
