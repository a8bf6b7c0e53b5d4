// A file that includes the thread layer without thread_names.h keeps
// Windows' own calls under Windows' names: the cooperative ones have names of
// their own, and a handle of theirs means nothing to the system.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/core/thread.h"

namespace {

DWORD WINAPI ReturnAtOnce(void*) { return 0; }

TEST(ThreadNamesScope, WithoutTheNamesHeaderTheCallsAreWindowsOwn) {
  HANDLE thread = CooperativeCreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(CooperativeWaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_FAILED));
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_TRUE(CooperativeCloseHandle(thread)) << "the system's refusal left it to the layer";
}

}  // namespace
