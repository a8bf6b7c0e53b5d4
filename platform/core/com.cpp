/*
 * Stands in for COM by counting each thread's CoInitialize and CoUninitialize calls, which the com
 * accessors report for the calling thread.
 */
#include "platform/core/com.h"

namespace {

thread_local int t_initializeCount = 0;
thread_local int t_uninitializeCount = 0;

}  // namespace

HRESULT CoInitialize(void*) {
  ++t_initializeCount;
  // S_OK only when starts exceed shut-downs by one: a first call gives 1 - 0, while a second
  // unmatched start gives 2 - 0 and S_FALSE.
  return t_initializeCount - t_uninitializeCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() { ++t_uninitializeCount; }

namespace com {

int InitializeCount() { return t_initializeCount; }
int UninitializeCount() { return t_uninitializeCount; }

}  // namespace com
