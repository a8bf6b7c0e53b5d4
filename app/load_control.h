#pragma once
// The load worker and its control: the load button starts a load on a worker
// thread, the pause button suspends and resumes it, the timer tidies up after
// it has ended.
#include <functional>

#include "extract/load_question_file.h"
#include "platform/core/scoped_override.h"
#include "platform/core/thread.h"
#include "platform/core/win_types.h"

// Handlers of 按钮1, 按钮2 and 时钟1, on the window thread.
void OnLoadClicked();
void OnPauseClicked();
void OnTimerTick();

// Creates a thread running entry(parameter); the handle goes to handle (0 on
// failure) and is closed at once unless keep. Gives 1 when a thread was made.
int StartThread(LPTHREAD_START_ROUTINE entry, int parameter, HANDLE& handle, int keep, DWORD& threadId);

// 1 running, 0 ended, -1 the wait failed (a handle of 0 among others).
int IsThreadRunning(HANDLE thread);

// The worker thread's routine: one whole load.
DWORD WINAPI WorkerEntry(void* parameter);

// What the worker's load uses: g_dialog's open-file dialog, the program's
// folder, and the UTF-16 notice as a message box without an owner.
LoadHost WorkerLoadHost();

// Run at exit before the globals are released: the process is marked as
// ending, which ends the worker's dialogs, window calls and scripts at once,
// and the worker is given a moment to finish. One that does not (it waits
// for a pipe, or converts a huge page) is left to the process exit.
void StopWorkerForExit();

// Whether a worker was left running at exit: the globals it uses are then
// not released, and the process ends without running its destructors.
bool WorkerLeftRunning();

namespace load_control::testing {

// Called by the worker each time a batch of lines has reached the box, on
// the worker's thread: a test that holds the worker there sees a load in
// the middle however fast the load is.
Overridable<std::function<void()>>& AfterBatch();

}  // namespace load_control::testing
