/*
 * Describes a fixed-size captioned window with four components and binds them to TestWindow's
 * members by loading it. TestForm builds the description, and TestWindow::Load passes it to
 * gui::LoadWindow together with the member objects. The window must be loaded before any of the
 * members refer to anything on screen.
 */
#pragma once
// A small window of the main window's kind for the runtime's tests: a drop
// target, a timer, a button and a read-only output box.
#include "platform/gui/gui_builder.h"
#include "platform/gui/gui_components.h"
#include "platform/gui/gui_form.h"

struct TestWindow {
  gui::Window window;
  gui::DropTarget drop;
  gui::Timer timer;
  gui::Button button;
  gui::EditBox box;

  // Returns what gui::LoadWindow returns. The member list is written in the same order as
  // TestForm's components: drop, timer, button, box.
  bool Load(const gui::WindowForm& form) {
    return gui::LoadWindow(form, window, {&drop, &timer, &button, &box});
  }
};

inline gui::WindowForm TestForm() {
  gui::WindowForm form{.name = "TestWindow",
                       .caption = "Test",
                       .width = 400,
                       .height = 300,
                       .style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX};
  // The button spans left 4 to 4 + 64 = 68, and the box starts at 72, which leaves a 4-unit gap.
  // The box ends at 72 + 320 = 392 and 280 high, inside the 400 by 300 window.
  form.components = {
      {.name = "drop", .kind = gui::ComponentKind::DropTarget},
      {.name = "timer", .kind = gui::ComponentKind::Timer, .interval = 0},
      {.name = "button", .kind = gui::ComponentKind::Button, .caption = "OK", .left = 4, .top = 4,
       .width = 64, .height = 32, .style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
      {.name = "box", .kind = gui::ComponentKind::EditBox, .left = 72, .top = 0, .width = 320,
       .height = 280,
       .style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                ES_WANTRETURN | ES_READONLY,
       .exStyle = WS_EX_CLIENTEDGE},
  };
  return form;
}
