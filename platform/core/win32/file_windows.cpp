#include "platform/core/file.h"

#include <algorithm>

#include "platform/core/codepage.h"
#include "platform/core/read_up_to_limit.h"
#include "platform/core/win_types.h"

namespace {

// A file handle, closed when it goes (Windows' own CloseHandle: the
// thread layer's does not reach here).
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : m_handle(handle) {}
  ~FileHandle() {
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return m_handle; }
  bool Open() const { return m_handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_handle;
};

// The handle read to its end, up to the limit.
FileBytes ReadAll(HANDLE file, std::size_t expected) {
  return ReadUpToLimit(expected, [file](char* buffer, std::size_t room) -> long long {
    DWORD got = 0;
    if (ReadFile(file, buffer, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)), &got, nullptr)) return got;
    // A pipe whose writer has gone has simply ended.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  });
}

// A disk file or a pipe is read; anything else (a console, a device) is not.
FileBytes ReadOpened(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_PIPE:
      return ReadAll(file, 0);
    case FILE_TYPE_DISK: {
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(file, &size)) return {FileError::ReadFailed, {}};
      if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > kMaxDataFileSize) {
        return {FileError::TooLarge, {}};
      }
      return ReadAll(file, static_cast<std::size_t>(size.QuadPart));
    }
    default:
      return {FileError::NotAFile, {}};
  }
}

// Opened by its UTF-16 name, so that the path means the same file
// whatever the system's ANSI code page.
FileBytes ReadWide(const std::wstring& name) {
  if (name.empty()) return {FileError::CannotOpen, {}};
  const wchar_t* wide = name.c_str();
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return {FileError::CannotOpen, {}};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileError::NotAFile, {}};
  const FileHandle file(CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return {FileError::CannotOpen, {}};
  return ReadOpened(file.Get());
}

}  // namespace

// A text ends at its first NUL.
FileBytes ReadDataFile(const Text& gbkPath) { return ReadWide(GbkToWide(std::string_view(gbkPath.c_str()))); }

FileBytes ReadSystemFile(std::string_view systemName) {
  if (systemName.find('\0') != std::string_view::npos) return {FileError::CannotOpen, {}};
  return ReadWide(ToWchar(Utf8ToUtf16(systemName)));
}

FileBytes ReadStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return {FileError::CannotOpen, {}};
  // A console is read as the pipe it stands for.
  if (GetFileType(input) == FILE_TYPE_CHAR) return ReadAll(input, 0);
  return ReadOpened(input);
}
