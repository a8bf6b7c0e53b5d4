#pragma once
// Inside the GUI layer: the exit list that AtExit fills, run by a backend's
// runtime once its loop has ended.
namespace gui {

// Runs every listed procedure in registration order and empties the list.
void RunExitList();

}  // namespace gui
