#include "platform/core/system_library.h"

namespace {

// From Windows 8 on, and on Windows 7 with KB2533623 (not in the headers
// for Windows 7).
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

bool SearchFlagsKnown() {
  return SystemFunction<BOOL(WINAPI*)(DWORD)>(L"kernel32.dll", "SetDefaultDllDirectories") != nullptr;
}

}  // namespace

void RestrictLibrarySearch() {
  using SetDefault = BOOL(WINAPI*)(DWORD);
  if (const SetDefault setDefault = SystemFunction<SetDefault>(L"kernel32.dll", "SetDefaultDllDirectories")) {
    if (setDefault(kSearchSystem32)) return;
  }
  SetDllDirectoryW(L"");  // the current folder out of the search at least
}

SystemLibrary::~SystemLibrary() {
  if (m_module) FreeLibrary(m_module);
}

FARPROC SystemLibrary::Function(const char* name) {
  if (!m_tried) {
    m_tried = true;
    if (SearchFlagsKnown()) {
      m_module = LoadLibraryExW(m_name.c_str(), nullptr, kSearchSystem32);
    } else {
      // By its full path in the system folder; what it needs in turn is
      // looked for beside it, there, and not beside the program.
      std::wstring path(MAX_PATH, L'\0');
      const UINT n = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
      if (n > 0 && n < path.size()) {
        path.resize(n);
        path += L'\\';
        path += m_name;
        m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      }
    }
  }
  return m_module ? GetProcAddress(m_module, name) : nullptr;
}
