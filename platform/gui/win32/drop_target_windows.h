#pragma once
// Inside the Win32 backend: an OLE drop target for a window, handing
// dropped files and text to a drop-target component's handlers.
#include "platform/gui/gui_components.h"
#include "platform/gui/gui_form.h"

namespace gui::win32 {

// The handlers of a drop-target component, recorded when the window is built.
void SetDropHandlers(const DropTarget& component, TextProcedure onTextDropped, TextProcedure onFilesDropped);

// RegisterDragDrop with a target of our own; on the window thread.
HRESULT RegisterDropTarget(HWND window, const DropTarget& component);

}  // namespace gui::win32
