// The thread layer's WaitForSingleObject and CloseHandle stand in for the
// system's wherever thread_names.h gives them Windows' names; a kernel handle given to
// them must still be waited for and closed by the system.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/core/thread_names.h"
#include "support/temporary_folder.h"

namespace {

DWORD WINAPI ReturnAtOnce(void*) { return 0; }

TEST(ThreadLayerHandles, AKernelHandleIsWaitedForAndClosedByTheSystem) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));  // closed for good: the system refuses it

  // A file opened without sharing can be opened again only once it is closed.
  support::TemporaryFolder dir{"thread-handles"};
  const std::wstring path = dir.Path().wstring() + L"\\held.txt";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  HANDLE again = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  if (again != INVALID_HANDLE_VALUE) {
    EXPECT_TRUE(CloseHandle(again));
  }
}

TEST(ThreadLayerHandles, ThreadHandlesAreNeverTakenForKernelOnes) {
  HANDLE thread = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  // Above every value the kernel hands out (2^24 handles of 4 apart).
  EXPECT_GE(reinterpret_cast<std::uintptr_t>(thread), std::uintptr_t{0x4000000});
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_FAILED));
}

}  // namespace
