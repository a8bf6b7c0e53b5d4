#pragma once
// Windows' names for the cooperative thread calls of thread.h, for the code
// that is written in them (the pause control, and the tests that drive the
// layer as it does). Only a file that includes this header has them; on
// Windows they would otherwise be the system's own calls, whose
// SuspendThread stops a thread wherever it is, inside the heap's lock too.
#include "platform/core/thread.h"

#define CreateThread CooperativeCreateThread
#define WaitForSingleObject CooperativeWaitForSingleObject
#define SuspendThread CooperativeSuspendThread
#define ResumeThread CooperativeResumeThread
#define CloseHandle CooperativeCloseHandle
