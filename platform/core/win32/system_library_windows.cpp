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

namespace {

// The library's full path in the system folder.
std::wstring InSystemFolder(const std::wstring& name) {
  std::wstring path(MAX_PATH, L'\0');
  const UINT n = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  return path + L'\\' + name;
}

HMODULE LoadFromSystemFolder(const std::wstring& name) {
  if (SearchFlagsKnown()) return LoadLibraryExW(name.c_str(), nullptr, kSearchSystem32);
  // By its full path; what it needs in turn is looked for beside it, in the
  // system folder, and not beside the program.
  const std::wstring path = InSystemFolder(name);
  return path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void KeepSystemLibraries(std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names) LoadFromSystemFolder(name);  // never freed: kept for the process
}

SystemLibrary::~SystemLibrary() {
  if (m_module) FreeLibrary(m_module);
}

FARPROC SystemLibrary::Function(const char* name) {
  if (!m_tried) {
    m_tried = true;
    m_module = LoadFromSystemFolder(m_name);
  }
  return m_module ? GetProcAddress(m_module, name) : nullptr;
}
