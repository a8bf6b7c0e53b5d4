#include "platform/core/file.h"

#include <algorithm>

#include "platform/core/codepage.h"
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

// Reads until the end, or until more than the limit has come. expected is
// a size to make room for at once (a disk file's), 0 when unknown.
FileBytes ReadAll(HANDLE file, std::size_t expected) {
  FileBytes result;
  ByteArray& bytes = result.bytes;
  bytes.resize(expected + 1);  // one more, to see a file that grew past its size
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kMaxDataFileSize) break;
      bytes.resize(std::min(kMaxDataFileSize + 1, std::max<std::size_t>(bytes.size() * 2, 65536)));
    }
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + used, ask, &got, nullptr)) {
      // A pipe whose writer has gone has simply ended.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      return {FileError::ReadFailed, {}};
    }
    if (got == 0) break;
    used += got;
  }
  if (used > kMaxDataFileSize) return {FileError::TooLarge, {}};
  bytes.resize(used);
  return result;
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

}  // namespace

FileBytes ReadDataFile(const Text& gbkPath) {
  // Opened by its UTF-16 name, so that the path means the same file
  // whatever the system's ANSI code page; a text ends at its first NUL.
  const std::u16string name = GbkToUtf16(std::string_view(gbkPath.c_str()));
  if (name.empty()) return {FileError::CannotOpen, {}};
  const auto* wide = reinterpret_cast<const wchar_t*>(name.c_str());
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return {FileError::CannotOpen, {}};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileError::NotAFile, {}};
  const FileHandle file(CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return {FileError::CannotOpen, {}};
  return ReadOpened(file.Get());
}

FileBytes ReadStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return {FileError::CannotOpen, {}};
  // A console is read as the pipe it stands for.
  if (GetFileType(input) == FILE_TYPE_CHAR) return ReadAll(input, 0);
  return ReadOpened(input);
}
