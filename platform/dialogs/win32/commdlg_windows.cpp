#include "platform/dialogs/commdlg.h"

#include "platform/gui/gui_runtime.h"

namespace commdlg {

// The calling thread's queue, dispatched as the GUI runtime's waits do.
void ProcessWaitingMessages() { gui::ProcessPendingMessages(); }

}  // namespace commdlg
