/*
 * RunSession creates the globals, arranges for StopWorkerForExit and then ReleaseGlobals to run at
 * exit, and runs the window's message loop. When a worker outlives the exit grace, the globals are
 * leaked and RunProgram ends by _Exit instead.
 */
#include "app/startup.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/globals.h"
#include "app/load_control.h"
#include "app/main_window.h"
#include "dialogs/common_dialog.h"
#include "json/json_object.h"

namespace {

std::vector<gui::Procedure>& BeforeRelease() {
  static std::vector<gui::Procedure> procedures;
  return procedures;
}

}  // namespace

void InitGlobals() {
  g_dialog = std::make_unique<CommonDialog>();
  g_json = std::make_unique<JsonObject>();
}

void ReleaseGlobals() {
  for (gui::Procedure procedure : BeforeRelease()) procedure();
  // Checked after the procedures have run, since StopWorkerForExit is what sets this flag.
  if (WorkerLeftRunning()) {
    // Still in the worker's hands: left to the process exit.
    static_cast<void>(g_dialog.release());
    static_cast<void>(g_json.release());
    return;
  }
  g_dialog.reset();
  g_json.reset();
}

void RegisterBeforeRelease(gui::Procedure procedure) {
  auto& list = BeforeRelease();
  // A null procedure or a duplicate is ignored, so registering StopWorkerForExit twice still runs
  // it once.
  if (!procedure || std::find(list.begin(), list.end(), procedure) != list.end()) return;
  list.push_back(procedure);
}

void OnWindowCreated() {
  g_isRunning = 1;
  MainWindow* window = TheMainWindow();
  if (!window) return;
  // A failed binding only means the window takes no drops.
  window->拖放对象1.RegisterDropTarget(window->Handle());
}

void OnTextDropped(const Text&) {}
void OnFilesDropped(const Text&) {}

int RunSession(gui::Runtime& runtime) {
  InitGlobals();
  // Registered before AtExit, so ReleaseGlobals finds it listed however the session ends.
  RegisterBeforeRelease(StopWorkerForExit);
  gui::AtExit(ReleaseGlobals);
  MainWindow window;
  if (!window.Load()) {
    runtime.ShutDown();
    return 1;
  }
  return runtime.RunMessageLoop();
}

int RunProgram(int argc, char** argv) {
  gui::Runtime runtime(argc, argv);
  const int code = RunSession(runtime);
  // Destructors would pull things from under a worker left running.
  if (WorkerLeftRunning()) std::_Exit(code);
  return code;
}
