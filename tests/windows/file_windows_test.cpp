// Reading data files on Windows: what is no page is refused before it is
// read (a folder, a device, a file over 1 GiB, one that another program
// holds without sharing), and any page is read whole, whatever its name's
// characters or its path's length.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/core/codepage.h"
#include "platform/core/file.h"
#include "support/temporary_folder.h"

namespace {

std::string Utf8(const std::wstring& wide) { return Utf16ToUtf8(FromWchar(wide)); }

class WindowsFiles : public testing::Test {
 protected:
  std::wstring Path(const std::wstring& name) const { return dir_.Path().wstring() + L"\\" + name; }
  std::wstring Write(const std::wstring& name, const std::string& bytes) const {
    const std::wstring path = Path(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  }

  support::TemporaryFolder dir_{"windows-files"};
};

TEST_F(WindowsFiles, WhatIsNoPageIsRefusedBeforeItIsRead) {
  struct Case {
    std::wstring name;
    FileError error;
  } cases[] = {
      {dir_.Path().wstring(), FileError::IsFolder},
      {L"NUL", FileError::IsDevice},
      {L"CON", FileError::IsDevice},
      {L"com1", FileError::IsDevice},
      {Path(L"nul.html"), FileError::IsDevice},
      {L"\\\\.\\PhysicalDrive0", FileError::IsDevice},
      {Path(L"missing.html"), FileError::CannotOpen},
  };
  for (const Case& c : cases) {
    const FileBytes read = ReadSystemFile(Utf8(c.name));
    EXPECT_EQ(read.error, c.error) << Utf8(c.name);
    EXPECT_TRUE(read.bytes.empty()) << Utf8(c.name);
  }
}

TEST_F(WindowsFiles, AFileOverOneGibIsRefusedUnread) {
  const std::wstring path = Path(L"large.html");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);  // no disk taken
  LARGE_INTEGER size{};
  size.QuadPart = (LONGLONG{1} << 30) + 1;
  ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  EXPECT_EQ(ReadSystemFile(Utf8(path)).error, FileError::TooLarge);
}

// Another program holding the page open for writing, and sharing nothing:
// the page is in use. One that shares reading (an editor) does not stop it.
TEST_F(WindowsFiles, APageHeldWithoutSharingIsInUse) {
  const std::wstring path = Write(L"held.html", "page");
  HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadSystemFile(Utf8(path)).error, FileError::InUse);
  CloseHandle(exclusive);

  HANDLE shared = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  const FileBytes read = ReadSystemFile(Utf8(path));
  CloseHandle(shared);
  EXPECT_EQ(read.error, FileError::None);
  EXPECT_EQ(read.bytes, "page");
}

TEST_F(WindowsFiles, AnyNameAndAnyLengthIsReadWhole) {
  // A name outside GBK (Korean, an emoji) and a page with CR LF and 0x1A.
  const std::string bytes = "line\r\nwith \x1A inside\r\n";
  for (const std::wstring name : {L"한국어.html", L"😀.html", L"中文.html"}) {
    const FileBytes read = ReadSystemFile(Utf8(Write(name, bytes)));
    EXPECT_EQ(read.error, FileError::None) << Utf8(name);
    EXPECT_EQ(read.bytes, bytes) << Utf8(name);
  }
  // A path of more than 300 characters, made through the long form.
  std::wstring folder = dir_.Path().wstring();
  for (int i = 0; i < 6; ++i) {
    folder += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << i;
  }
  const std::wstring path = folder + L"\\page.html";
  ASSERT_GT(path.size(), 300u);
  HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  const FileBytes read = ReadSystemFile(Utf8(path));
  EXPECT_EQ(read.error, FileError::None);
  EXPECT_EQ(read.bytes, bytes);
  // The Part's GBK path of the same file reads it too.
  EXPECT_EQ(ReadDataFile(WideToGbk(path)).bytes, bytes);
}

}  // namespace
