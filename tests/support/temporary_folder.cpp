#include "support/temporary_folder.h"

#include <atomic>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "support/test_files.h"

namespace support {
namespace {

#ifdef _WIN32
// Removed through Windows' long form, so that paths past 260 characters
// that a test made inside go too (the standard library's removal stops at
// them).
bool RemoveLong(const std::wstring& longPath) {
  const DWORD attributes = GetFileAttributesW(longPath.c_str());
  // A path that is already gone counts as removed.
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // Clearing the attributes lets read-only files be deleted.
  SetFileAttributesW(longPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(longPath.c_str()) != 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((longPath + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // A child that cannot be removed is not reported on its own; RemoveDirectoryW then fails on
      // the folder left not empty.
      if (name != L"." && name != L"..") RemoveLong(longPath + L"\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return RemoveDirectoryW(longPath.c_str()) != 0;
}
#endif

void RemoveAll(const std::filesystem::path& path, std::error_code& error) {
#ifdef _WIN32
  if (!RemoveLong(L"\\\\?\\" + std::filesystem::absolute(path).wstring())) {
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
  }
#else
  std::filesystem::remove_all(path, error);
#endif
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view purpose) {
  // The counter keeps folders of one purpose apart within a process, as in examtext-test-4242-0
  // and examtext-test-4242-1.
  static std::atomic<unsigned> made{0};
  m_path = std::filesystem::temp_directory_path() /
           ("examtext-" + std::string(purpose) + "-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  std::error_code error;
  // A folder left at this path by an earlier process with the same id is cleared. If it cannot be
  // cleared, the constructor throws instead of reusing it.
  RemoveAll(m_path, error);
  if (error) throw std::filesystem::filesystem_error("cannot remove a folder left behind", m_path, error);
  std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder() {
  // Errors are ignored, so the destructor never throws.
  std::error_code ignored;
  RemoveAll(m_path, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path path = m_path / test_files::Utf8Name(name);
  // The unnamed stream is closed at the end of the statement, so the bytes are on disk before the
  // path is returned.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace support
