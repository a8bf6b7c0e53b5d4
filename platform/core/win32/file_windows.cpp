#include "platform/core/file.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/core/chosen_names.h"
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
      return {FileError::IsDevice, {}};
  }
}

// A device by its name, looked at before anything opens it: "\\.\" paths
// (a disk, a port) and the reserved names, with or without an extension
// and in any folder (NUL, CON, PRN, AUX, COM1-9, LPT1-9).
bool NamesADevice(const std::wstring& name) {
  if (name.rfind(L"\\\\.\\", 0) == 0 || name.rfind(L"\\\\?\\GLOBALROOT", 0) == 0) return true;
  const std::size_t cut = name.find_last_of(L"\\/:");
  std::wstring last = cut == std::wstring::npos ? name : name.substr(cut + 1);
  last = last.substr(0, last.find(L'.'));
  while (!last.empty() && (last.back() == L' ')) last.pop_back();
  for (wchar_t& c : last) c = static_cast<wchar_t>(towupper(c));
  if (last == L"NUL" || last == L"CON" || last == L"PRN" || last == L"AUX" || last == L"CONIN$" || last == L"CONOUT$") {
    return true;
  }
  return last.size() == 4 && (last.rfind(L"COM", 0) == 0 || last.rfind(L"LPT", 0) == 0) && last[3] >= L'1' &&
         last[3] <= L'9';
}

// A path of any length: an absolute one longer than the classic limit is
// given in its "\\?\" form, which Windows takes whole.
std::wstring WholePath(const std::wstring& name) {
  if (name.size() < MAX_PATH || name.rfind(L"\\\\?\\", 0) == 0) return name;
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  full.resize(GetFullPathNameW(name.c_str(), needed, full.data(), nullptr));
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

// Opened by its UTF-16 name, so that the path means the same file
// whatever the system's ANSI code page.
FileBytes ReadWide(const std::wstring& given) {
  if (given.empty()) return {FileError::CannotOpen, {}};
  if (NamesADevice(given)) return {FileError::IsDevice, {}};
  const std::wstring name = WholePath(given);
  const wchar_t* wide = name.c_str();
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {GetLastError() == ERROR_SHARING_VIOLATION ? FileError::InUse : FileError::CannotOpen, {}};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileError::IsFolder, {}};
  // Others may read, write and delete it meanwhile, as the page is read once.
  const FileHandle file(CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return {GetLastError() == ERROR_SHARING_VIOLATION ? FileError::InUse : FileError::CannotOpen, {}};
  return ReadOpened(file.Get());
}

}  // namespace

// A text ends at its first NUL.
FileBytes ReadDataFile(const Text& gbkPath) {
  const Text ended(gbkPath.c_str());
  if (std::optional<std::u16string> chosen = chosen_names::Find(ended)) return ReadWide(ToWchar(*chosen));
  return ReadWide(GbkToWide(ended));
}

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
